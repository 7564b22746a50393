/*
 * Runs the content checks over a SPED file, one parsed line at a time, with some checks also
 * acting when the file ends. Each constructor resolves its layout rules once into field numbers,
 * where 0 means the register lacks the field, and keys them by register pointer, so per-line work
 * is a hash lookup. State carried between lines covers the period end and the file's CNPJ from the
 * opening register, the participants' CNPJs from 0150, documents or parents still open, and the
 * 1010 answer with the count of 1601 lines. Findings go to the Relator with a 1-based field
 * number, and for some checks a severity.
 */
#include "ConferenciasDeConteudo.h"

namespace orvel::sped {

namespace {

// Latin-1 turns register codes and file bytes into text byte for byte.
QString cod(QByteArrayView codigo)
{
    return QString::fromLatin1(codigo);
}

QString periodo(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Cancelled (02), cancelled late (03), denied (04), numbering unused (05).
bool semEfeito(QByteArrayView situacao)
{
    return situacao == "02" || situacao == "03" || situacao == "04" || situacao == "05";
}

// Returns true for an empty view, since all_of over nothing holds. Callers that need a value test
// emptiness or the size themselves.
bool digitos(QByteArrayView v)
{
    return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The access key's check digit: modulus 11 over the first 43 digits,
// weights 2 to 9 from the right; remainders 0 and 1 give 0.
char digitoDaChave(QByteArrayView chave)
{
    // Requires at least 43 digits; callers first check 44 digits. Weights run 2, 3, …, 9, then 2
    // again, from index 42 leftward.
    int soma = 0, peso = 2;
    for (qsizetype i = 42; i >= 0; --i) {
        soma += (chave[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Example: a sum of 250 leaves 8, giving digit 11 − 8 = 3. A sum of 253 leaves 0, and a
    // remainder of 1 also gives 0.
    const int resto = soma % 11;
    return char('0' + (resto < 2 ? 0 : 11 - resto));
}

// The models whose documents are electronic and carry an access key.
bool modeloEletronico(QByteArrayView modelo)
{
    // Any other model skips the series and key checks in linha.
    return modelo == "55" || modelo == "65" || modelo == "57" || modelo == "63" || modelo == "66"
        || modelo == "67";
}

QString lista(const QStringList &nomes)
{
    return nomes.join(QStringLiteral(", "));
}

} // namespace

// ---- obligation, domains, dates, cancelled documents ----

ConferenciaDeConteudo::ConferenciaDeConteudo(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // Each register the layout lists with its allowed fields is kept only if it is known and has
    // COD_SIT. A flag per field marks which fields may stay filled.
    for (auto it = leiaute.camposDeCancelado().cbegin(); it != leiaute.camposDeCancelado().cend(); ++it) {
        const RegistroLeiaute *r = leiaute.registro(it.key());
        if (!r || !r->campo(QStringLiteral("COD_SIT")))
            continue;
        // permitido is indexed from 0, while campoSituacao is a 1-based field number.
        Cancelamento c{r->campo(QStringLiteral("COD_SIT")), QList<bool>(r->campos.size(), false)};
        for (int i = 0; i < r->campos.size(); ++i)
            c.permitido[i] = it->contains(r->campos[i].nome);
        m_cancelamentos.insert(r, c);
    }
}

void ConferenciaDeConteudo::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    if (linha.campos.size() != r.campos.size())
        return; // the field check reports it; the fields cannot be told apart
    // The level-0, order-0 register is the file's opening line. Its DT_FIN becomes the period end;
    // if that yields no valid date, the date checks below are skipped.
    if (r.nivel == 0 && r.ordem == 0)
        m_fimDoPeriodo = dataDoCampo(linha.campo(r.campo(QStringLiteral("DT_FIN"))));
    const auto cancelamento = m_cancelamentos.constFind(&r);
    // A document without effect gets only the cancellation check. Required, domain and date rules
    // are not applied, since its other fields must be empty anyway.
    if (cancelamento != m_cancelamentos.cend() && semEfeito(linha.campo(cancelamento->campoSituacao))) {
        confereCancelado(linha, *cancelamento);
        return;
    }
    // Starts past the first field, which holds the register code.
    for (int i = 1; i < r.campos.size(); ++i) {
        const CampoLeiaute &campo = r.campos[i];
        const QByteArrayView v = linha.campos[i];
        // An empty optional field needs no further check. An empty required field is reported
        // once, and its domain and date are not tested.
        if (v.isEmpty()) {
            if (campo.obrigatorio)
                m_relator.relata(linha, i + 1, QStringLiteral("Campo obrigatório vazio."));
            continue;
        }
        // fromRawData wraps the bytes without copying, just for the set lookup.
        if (campo.dominio && !campo.dominio->contains(QByteArray::fromRawData(v.data(), v.size()))) {
            QString aceitos;
            // Accepted values are quoted, sorted, only for lists of up to 12, so long domains do
            // not flood the message.
            if (campo.dominio->size() <= 12) {
                QStringList valores;
                for (const QByteArray &valor : *campo.dominio)
                    valores << cod(valor);
                valores.sort();
                aceitos = QStringLiteral(" (aceitos: %1)").arg(lista(valores));
            }
            m_relator.relata(linha, i + 1,
                             QStringLiteral("«%1» não é um valor aceito para %2%3.")
                                 .arg(textoDoArquivo(v), campo.nome, aceitos));
        }
        if (campo.ateFimDoPeriodo && m_fimDoPeriodo.isValid()) {
            const QDate data = dataDoCampo(v);
            // A value that does not parse as a date is left to the field check.
            if (data.isValid() && data > m_fimDoPeriodo)
                m_relator.relata(linha, i + 1,
                                 QStringLiteral("A data %1 é posterior ao fim do período do arquivo (%2).")
                                     .arg(periodo(data), periodo(m_fimDoPeriodo)));
        }
    }
}

// The guide leaves every other field of such a document empty: it moves no
// value and no tax.
void ConferenciaDeConteudo::confereCancelado(const LinhaLida &linha, const Cancelamento &regra)
{
    const RegistroLeiaute &r = *linha.registro;
    QStringList preenchidos, permitidos;
    int primeiro = 0;
    // Every filled field outside the allowed set is listed. The first one's 1-based number locates
    // the report; 0 means none found yet, which i + 1 never is.
    for (int i = 0; i < r.campos.size(); ++i) {
        if (regra.permitido[i])
            permitidos << r.campos[i].nome;
        else if (!linha.campos[i].isEmpty()) {
            preenchidos << r.campos[i].nome;
            if (!primeiro)
                primeiro = i + 1;
        }
    }
    if (!preenchidos.isEmpty())
        m_relator.relata(linha, primeiro,
                         QStringLiteral("Documento com COD_SIT %1 (cancelado, denegado ou inutilizado): só %2 podem "
                                        "ser preenchidos; estão preenchidos %3.")
                             .arg(textoDoArquivo(linha.campo(regra.campoSituacao)), lista(permitidos),
                                  lista(preenchidos)));
}

// ---- electronic documents ----

ConferenciaDeDocumentosEletronicos::ConferenciaDeDocumentosEletronicos(const LeiauteSped &leiaute,
                                                                       const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // Every register with both COD_MOD and SER counts as a document. Its key field is the first of
    // CHV_NFE, CHV_CTE and CHV_DOCe that the register has, or 0 when it has none.
    for (const RegistroLeiaute &r : leiaute.registros()) {
        Documento d{r.campo(QStringLiteral("COD_MOD")), r.campo(QStringLiteral("SER")), 0};
        for (const char *nome : {"CHV_NFE", "CHV_CTE", "CHV_DOCe"})
            if (!d.chave)
                d.chave = r.campo(QLatin1String(nome));
        if (d.modelo && d.serie)
            m_documentos.insert(&r, d);
    }
}

void ConferenciaDeDocumentosEletronicos::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // The establishments are fed before the size check, so the establishment in use follows even
    // lines whose fields cannot be read.
    m_estabelecimentos.linha(linha);
    if (linha.campos.size() != r.campos.size())
        return;
    if (r.nivel == 0 && r.ordem == 0) {
        m_cnpjDoArquivo = linha.campo(r.campo(QStringLiteral("CNPJ"))).toByteArray();
        return;
    }
    // Participants are keyed "establishment|code", with field 2 as the code, to match the key
    // built in cnpjDoEmitente. With CNPJ empty and CPF filled, "000" + an 11-digit CPF gives 14
    // characters, so it passes the 14-character test there.
    if (r.codigo == "0150") {
        const QByteArray cnpj = linha.campo(r.campo(QStringLiteral("CNPJ"))).toByteArray();
        const QByteArray cpf = linha.campo(r.campo(QStringLiteral("CPF"))).toByteArray();
        m_participantes.insert(m_estabelecimentos.doBloco0() + '|' + linha.campo(2).toByteArray(),
                               cnpj.isEmpty() && !cpf.isEmpty() ? "000" + cpf : cnpj);
        return;
    }
    const auto documento = m_documentos.constFind(&r);
    if (documento == m_documentos.cend() || !modeloEletronico(linha.campo(documento->modelo)))
        return;
    const int serie = documento->serie, chave = documento->chave;
    const QByteArrayView ser = linha.campo(serie);
    const QByteArrayView chv = chave ? linha.campo(chave) : QByteArrayView();
    // Only a readable key lets the series message quote the key's own series, found at positions
    // 22 to 24.
    const bool chaveLegivel = chv.size() == 44 && digitos(chv);
    // An empty series is not reported here.
    if (!ser.isEmpty() && ser.size() != 3)
        m_relator.relata(linha, serie,
                         chaveLegivel ? QStringLiteral("A série de um documento eletrônico tem 3 caracteres: «%1» deve "
                                                       "ser «%2», como na chave de acesso.")
                                            .arg(textoDoArquivo(ser), cod(chv.sliced(22, 3)))
                                      : QStringLiteral("A série de um documento eletrônico tem 3 caracteres (com zeros à "
                                                       "esquerda); «%1» tem %2.")
                                            .arg(textoDoArquivo(ser))
                                            .arg(ser.size()));
    // The series is passed only when it has 3 characters. Otherwise confereChave skips the series
    // comparison, so one wrong series is not reported twice.
    if (!chv.isEmpty())
        confereChave(linha, chave, ser.size() == 3 ? ser : QByteArrayView());
}

// Key layout: state (2), year and month (4), issuer's CNPJ (14), model (2),
// series (3), number (9), issue type (1), code (8), check digit (1).
void ConferenciaDeDocumentosEletronicos::confereChave(const LinhaLida &linha, int campoChave, QByteArrayView serie)
{
    const RegistroLeiaute &r = *linha.registro;
    const QByteArrayView chave = linha.campo(campoChave);
    // Each failure returns early, because the slices below would compare meaningless digits. The
    // slices used are the CNPJ at 6–19, the model at 20–21, the series at 22–24 and the number at
    // 25–33.
    if (chave.size() != 44 || !digitos(chave)) {
        m_relator.relata(linha, campoChave, QStringLiteral("A chave de acesso tem 44 dígitos; «%1» não.")
                                                .arg(textoDoArquivo(chave)));
        return;
    }
    if (const char dv = digitoDaChave(chave); dv != chave[43]) {
        m_relator.relata(linha, campoChave,
                         QStringLiteral("O dígito verificador da chave de acesso é %1; a chave traz %2.")
                             .arg(QChar(QLatin1Char(dv)), QChar(QLatin1Char(chave[43]))));
        return;
    }
    QStringList diferencas;
    const int modelo = r.campo(QStringLiteral("COD_MOD"));
    if (chave.sliced(20, 2) != linha.campo(modelo))
        diferencas << QStringLiteral("o modelo %1 difere de COD_MOD %2")
                          .arg(cod(chave.sliced(20, 2)), textoDoArquivo(linha.campo(modelo)));
    if (!serie.isEmpty() && chave.sliced(22, 3) != serie)
        diferencas << QStringLiteral("a série %1 difere de SER %2").arg(cod(chave.sliced(22, 3)), textoDoArquivo(serie));
    const QByteArrayView numero = linha.campo(r.campo(QStringLiteral("NUM_DOC")));
    // Numbers are compared as integers, so leading zeros do not matter: a key part of 000001234
    // matches a NUM_DOC of 1234. An empty or non-digit NUM_DOC is not compared.
    if (digitos(numero) && !numero.isEmpty() && chave.sliced(25, 9).toLongLong() != numero.toLongLong())
        diferencas << QStringLiteral("o número %1 difere de NUM_DOC %2")
                          .arg(QString::number(chave.sliced(25, 9).toLongLong()), textoDoArquivo(numero));
    const QByteArray emitente = cnpjDoEmitente(linha);
    // An unknown issuer (empty) skips the CNPJ comparison.
    if (!emitente.isEmpty() && chave.sliced(6, 14) != emitente)
        diferencas << QStringLiteral("o CNPJ %1 difere do emitente do documento (%2)")
                          .arg(cod(chave.sliced(6, 14)), cod(emitente));
    if (!diferencas.isEmpty())
        m_relator.relata(linha, campoChave, QStringLiteral("Na chave de acesso, %1.").arg(lista(diferencas)));
}

// The issuer's CNPJ as the file knows it: the establishment's for its own
// documents, the participant's for third parties'; empty when unknown.
QByteArray ConferenciaDeDocumentosEletronicos::cnpjDoEmitente(const LinhaLida &linha) const
{
    const RegistroLeiaute &r = *linha.registro;
    const int emissao = r.campo(QStringLiteral("IND_EMIT"));
    // IND_EMIT "0" is the own-issue case. It takes the establishment in use, or the file's CNPJ
    // when none is in use.
    if (emissao && linha.campo(emissao) == "0")
        return m_estabelecimentos.emUso().isEmpty() ? m_cnpjDoArquivo : m_estabelecimentos.emUso();
    const int participante = r.campo(QStringLiteral("COD_PART"));
    if (!participante || linha.campo(participante).isEmpty())
        return {};
    // The prefix is the establishment in use, which must equal the one under which the 0150 was
    // read for the code to be found. A missing participant, or a value that is not 14 characters,
    // yields empty.
    const QByteArray cnpj = m_participantes.value(m_estabelecimentos.emUso() + '|' + linha.campo(participante).toByteArray());
    return cnpj.size() == 14 ? cnpj : QByteArray();
}

// ---- arithmetic within a line ----

ConferenciaDeCalculos::ConferenciaDeCalculos(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // A calculation is kept only if its register and all three of its fields exist.
    for (const CalculoLeiaute &c : leiaute.calculos()) {
        const RegistroLeiaute *r = leiaute.registro(c.registro);
        if (!r)
            continue;
        const Calculo calculo{&c, r->campo(c.base), r->campo(c.aliquota), r->campo(c.valor)};
        if (calculo.base && calculo.aliquota && calculo.valor)
            m_calculos[r].append(calculo);
    }
    for (const IdentidadeLeiaute &i : leiaute.identidades()) {
        const RegistroLeiaute *r = leiaute.registro(i.registro);
        if (!r || !r->campo(i.campo))
            continue;
        Identidade identidade{&i, r->campo(i.campo), {}};
        for (const auto &[sinal, nome] : i.termos)
            identidade.termos.append({sinal, r->campo(nome)});
        // Any term naming a missing field (number 0) drops the whole identity.
        if (std::all_of(identidade.termos.cbegin(), identidade.termos.cend(), [](const auto &t) { return t.second; }))
            m_identidades[r].append(identidade);
    }
}

void ConferenciaDeCalculos::linha(const LinhaLida &linha)
{
    const RegistroLeiaute *r = linha.registro;
    if (linha.campos.size() != r->campos.size())
        return;
    // Valor::kEscala is one unit in millionths, so kEscala / 100 is one cent. The static is built
    // once.
    static const Valor umCentavo = Valor::deMilionesimos(Valor::kEscala / 100);
    const auto calculos = m_calculos.constFind(r);
    // Registers with no rules iterate an empty list.
    for (const Calculo &c : calculos == m_calculos.cend() ? QList<Calculo>() : *calculos) {
        const std::optional<Valor> base = valorDoCampo(linha.campo(c.base)),
                                   aliquota = valorDoCampo(linha.campo(c.aliquota)),
                                   valor = valorDoCampo(linha.campo(c.valor));
        // If any of the three fields has no value, the rule is skipped rather than reported.
        if (!base || !aliquota || !valor)
            continue;
        // Example: base 1000,00 × rate 1,65 / divisor 100 expects 16,50. A declared 16,51 passes,
        // because only a difference above one cent is reported; 16,52 is reported.
        const Valor esperado = *base * *aliquota / Valor::inteiro(c.regra->divisor);
        // Rounding or truncating the product may move the last cent.
        if ((*valor - esperado).abs() > umCentavo)
            m_relator.relata(linha, c.valor,
                             QStringLiteral("%1 %2 difere de %3 × %4%5 (%6).")
                                 .arg(c.regra->valor, valor->texto(2), c.regra->base, c.regra->aliquota,
                                      c.regra->divisor == 1 ? QString() : QStringLiteral(" / %1").arg(c.regra->divisor),
                                      esperado.texto(2)),
                             c.regra->gravidade);
    }
    const auto identidades = m_identidades.constFind(r);
    for (const Identidade &i : identidades == m_identidades.cend() ? QList<Identidade>() : *identidades) {
        const std::optional<Valor> declarado = valorDoCampo(linha.campo(i.campo));
        if (!declarado)
            continue;
        Valor soma;
        QString formula;
        for (const auto &[sinal, campo] : i.termos) {
            // A term without a value counts as a default Valor, which the sum treats as zero.
            const Valor v = valorDoCampo(linha.campo(campo)).value_or(Valor());
            soma += sinal > 0 ? v : -v;
            // The formula text follows the signs: terms +A, −B, +C read "A − B + C", and a leading
            // negative term reads "− A".
            formula += (formula.isEmpty() ? (sinal > 0 ? QString() : QStringLiteral("− "))
                                          : (sinal > 0 ? QStringLiteral(" + ") : QStringLiteral(" − ")))
                + r->campos[campo - 1].nome;
        }
        // With positivo, a negative sum is expected as zero: terms summing to −50,00 require 0,00.
        if (i.regra->positivo && soma.negativo())
            soma = Valor();
        // Identities compare exactly, with no cent of tolerance, unlike the products above.
        if (soma != *declarado)
            m_relator.relata(linha, i.campo,
                             QStringLiteral("%1 %2 difere de %3%4 (%5).")
                                 .arg(i.regra->campo, declarado->texto(2), formula,
                                      i.regra->positivo ? QStringLiteral(", quando positivo") : QString(),
                                      soma.texto(2)),
                             i.regra->gravidade);
    }
}

// ---- analytic lines against items ----

ConferenciaDeAnaliticos::ConferenciaDeAnaliticos(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // The document is the analytic register's parent. A rule is kept only when the analytic
    // register, the item register and that parent all exist.
    for (const AnaliticoLeiaute &regra : leiaute.analiticos()) {
        const RegistroLeiaute *analitico = leiaute.registro(regra.registro);
        if (analitico && leiaute.registro(regra.item))
            if (const RegistroLeiaute *documento = leiaute.registro(analitico->pai))
                m_regras.append({&regra, documento});
    }
}

QByteArray ConferenciaDeAnaliticos::chave(const LinhaLida &linha, const RegistroLeiaute &r,
                                          const AnaliticoLeiaute &regra) const
{
    QByteArray k;
    // The key is each key field's value followed by '|'. Fields named ALIQ… go through their
    // two-decimal text, so rates written differently give the same key part.
    for (const QString &nome : regra.chave) {
        const QByteArrayView v = linha.campo(r.campo(nome));
        // A rate of "18" and "18,00" is the same rate.
        const std::optional<Valor> numero = nome.startsWith(u"ALIQ") ? valorDoCampo(v) : std::nullopt;
        k += (numero ? numero->texto(2).toLatin1() : v.toByteArray()) + '|';
    }
    return k;
}

void ConferenciaDeAnaliticos::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // A document ends at the next line of its level or above.
    fechaDoNivel(m_abertos, r.nivel, [](const Aberto &) { });
    for (Aberto &a : m_abertos) {
        if (r.codigo == a.regra->item) {
            a.temItens = true;
            // The first item of a key creates its entry. resize gives it one default Valor per
            // rule field, which the sums then add onto.
            QList<Valor> &somas = a.somas[chave(linha, r, *a.regra)];
            somas.resize(a.regra->campos.size());
            for (int c = 0; c < a.regra->campos.size(); ++c)
                somas[c] += valorDoCampo(linha.campo(r.campo(a.regra->campos[c]))).value_or(Valor());
        } else if (r.codigo == a.regra->registro && a.temItens) {
            // value() is used so that a key with no items is not inserted. Such a key compares
            // against default values.
            const QList<Valor> somas = a.somas.value(chave(linha, r, *a.regra), QList<Valor>(a.regra->campos.size()));
            for (int c = 0; c < a.regra->campos.size(); ++c) {
                const int campo = r.campo(a.regra->campos[c]);
                const std::optional<Valor> declarado = valorDoCampo(linha.campo(campo));
                // A field the analytic register lacks (campo 0), or one with no value, is skipped;
                // the comparison is exact.
                if (campo && declarado && *declarado != somas[c])
                    m_relator.relata(linha, campo,
                                     QStringLiteral("%1 %2 difere da soma de %1 dos registros %3 de mesmo %4 (%5).")
                                         .arg(a.regra->campos[c], declarado->texto(2), cod(a.regra->item),
                                              lista(a.regra->chave), somas[c].texto(2)),
                                     a.regra->gravidade);
            }
        }
    }
    // Documents open only after the line has been processed, so a document line never counts
    // toward its own sums.
    for (const auto &[regra, documento] : m_regras)
        if (documento == &r)
            m_abertos.append({regra, &r, false, {}});
}

// ---- required children ----

ConferenciaDeFilhos::ConferenciaDeFilhos(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // A rule is kept only when both the parent and the child register exist in the layout.
    for (const FilhoObrigatorio &regra : leiaute.filhosObrigatorios())
        if (const RegistroLeiaute *pai = leiaute.registro(regra.pai); pai && leiaute.registro(regra.filho))
            m_regras.append({&regra, pai});
}

void ConferenciaDeFilhos::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // Closing first means a line at a parent's level or above ends that parent before it could
    // count as its child. Deeper lines with the child's code then mark every open parent that
    // requires that code.
    fecha(r.nivel);
    for (Pai &p : m_abertos)
        if (p.regra->filho == r.codigo)
            p.achado = true;
    // Parents open after the marking, so a line is never its own child.
    for (const auto &[regra, pai] : m_regras)
        if (pai == &r)
            m_abertos.append({regra, &r, linha.numero, false});
}

void ConferenciaDeFilhos::fim(qint64)
{
    // Level 0 closes every parent still open, reporting those without children.
    fecha(0);
}

void ConferenciaDeFilhos::fecha(int nivel)
{
    // The report points at the parent's line, with field 0 standing for the whole register.
    fechaDoNivel(m_abertos, nivel, [this](const Pai &p) {
        if (!p.achado)
            m_relator.relata(p.linha, *p.registro, 0,
                             QStringLiteral("O registro %1 deve ter ao menos um registro %2.")
                                 .arg(cod(p.regra->pai), cod(p.regra->filho)),
                             p.regra->gravidade);
    });
}

// ---- register 1010's answers ----

ConferenciaDoQuestionario::ConferenciaDoQuestionario(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    m_questionario = leiaute.registro("1010");
    m_respondido = leiaute.registro("1601");
    // Without IND_CART, clearing m_questionario turns the whole check off.
    m_campo = m_questionario ? m_questionario->campo(QStringLiteral("IND_CART")) : 0;
    if (!m_campo)
        m_questionario = nullptr;
}

void ConferenciaDoQuestionario::linha(const LinhaLida &linha)
{
    if (!m_questionario || !m_respondido)
        return;
    // A nonzero m_linhaDaResposta records that 1010 has been seen; only the first 1010 line is
    // kept.
    if (linha.registro == m_questionario && !m_linhaDaResposta) {
        m_linhaDaResposta = linha.numero;
        m_resposta = linha.campo(m_campo).toByteArray();
    } else if (linha.registro == m_respondido && !m_linhas++) {
        m_primeiraLinha = linha.numero;
    }
}

void ConferenciaDoQuestionario::fim(qint64)
{
    if (!m_linhaDaResposta)
        return; // a file without 1010 is the hierarchy check's concern
    const QString registro = cod(m_respondido->codigo);
    // An answer other than "S" or "N" is not reported here.
    if (m_resposta == "S" && m_linhas == 0)
        m_relator.relata(m_linhaDaResposta, *m_questionario, m_campo,
                         QStringLiteral("O registro 1010 responde «S» para o registro %1 (vendas com cartão ou "
                                        "instrumento de pagamento eletrônico), mas o arquivo não tem nenhum "
                                        "registro %1.")
                             .arg(registro));
    else if (m_resposta == "N" && m_linhas > 0)
        m_relator.relata(m_primeiraLinha, *m_respondido, 0,
                         QStringLiteral("O arquivo tem %1 %2, mas o registro 1010 responde «N» para ele (IND_CART): "
                                        "o registro %2 só vai no arquivo quando a resposta é «S».")
                             .arg(m_linhas == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(m_linhas),
                                  registro));
}

} // namespace orvel::sped
