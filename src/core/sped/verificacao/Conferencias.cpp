/*
 * Validates a SPED file line by line with five independent checks. Each check receives every read
 * line through linha() and a final fim() call, and reports problems through m_relator. Field
 * checks look at the field count, numeric, date and text sizes, and the header period. Hierarchy
 * checks look at parent and sibling order, block opening and closing, and missing blocks. Count
 * checks compare each block closing, movement indicator, the file total and the 9900 lines against
 * what was actually read. Reference checks match used codes to table declarations, holding uses as
 * pending until the declaring block is finished. Total checks compare a declared parent value with
 * the sum of its child lines.
 */
#include "Conferencias.h"

#include <QDate>

namespace orvel::sped {

namespace {

QString cod(QByteArrayView codigo)
{
    return QString::fromLatin1(codigo);
}

bool soDigitos(QByteArrayView v)
{
    // An empty view is rejected, so "-" alone or "12," (empty decimals) is not a number.
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString problemaDeNumero(QByteArrayView v, const CampoLeiaute &campo)
{
    // Example: "-12,345" against a field with 2 decimals gives integer part "12" and decimals
    // "345". Three decimals exceed two, so it is reported.
    const QByteArrayView semSinal = v.startsWith('-') ? v.sliced(1) : v;
    const qsizetype virgula = semSinal.indexOf(',');
    const QByteArrayView inteira = virgula < 0 ? semSinal : semSinal.first(virgula);
    const QByteArrayView decimais = virgula < 0 ? QByteArrayView() : semSinal.sliced(virgula + 1);
    if (!soDigitos(inteira) || (virgula >= 0 && !soDigitos(decimais)))
        return QStringLiteral("«%1» não é um número (decimais com vírgula, sem separador de milhar).")
            .arg(textoDoArquivo(v));
    if (decimais.size() > campo.decimais)
        return campo.decimais == 0 ? QStringLiteral("«%1» deve ser um número inteiro.").arg(textoDoArquivo(v))
                                   : QStringLiteral("«%1» tem %2 casas decimais; o máximo é %3.")
                                         .arg(textoDoArquivo(v))
                                         .arg(decimais.size())
                                         .arg(campo.decimais);
    // The sign and the comma are not counted. "1234,56" has 6 digits, so a size-5 field reports
    // it. A size of 0 means there is no limit.
    const qsizetype digitos = inteira.size() + decimais.size();
    if (campo.tamanho > 0 && digitos > campo.tamanho)
        return QStringLiteral("«%1» tem %2 dígitos; o máximo é %3.")
            .arg(textoDoArquivo(v))
            .arg(digitos)
            .arg(campo.tamanho);
    return {};
}

QString problemaDoCampo(QByteArrayView v, const CampoLeiaute &campo)
{
    // An empty field never produces a problem here. Whether a field is mandatory is not checked by
    // this function.
    if (v.isEmpty())
        return {};
    switch (campo.tipo) {
    case CampoLeiaute::Tipo::Numero:
        return problemaDeNumero(v, campo);
    case CampoLeiaute::Tipo::Data:
        return dataDoCampo(v).isValid() ? QString()
                                        : QStringLiteral("«%1» não é uma data ddmmaaaa válida.").arg(textoDoArquivo(v));
    case CampoLeiaute::Tipo::Texto:
        break;
    }
    // Only text fields reach this point, because numbers and dates return earlier. The length is
    // measured in bytes of the line.
    if (campo.tamanho > 0 && v.size() > campo.tamanho)
        return QStringLiteral("Texto com %1 caracteres; o máximo é %2.").arg(v.size()).arg(campo.tamanho);
    return {};
}

QString letraDe(char bloco)
{
    return QString(QLatin1Char(bloco));
}

// "1 linha", "2 linhas".
QString linhas(qint64 quantidade)
{
    return quantidade == 1 ? QStringLiteral("1 linha") : QStringLiteral("%1 linhas").arg(quantidade);
}

// "C" and "001" give C001.
QString registroDoBloco(char bloco, const char *sufixo)
{
    return letraDe(bloco) + QLatin1String(sufixo);
}

bool eAbertura(const RegistroLeiaute &r)
{
    return r.nivel == 1 && r.codigo.endsWith("001");
}

bool eFechamento(const RegistroLeiaute &r)
{
    return r.nivel == 1 && r.codigo.endsWith("990");
}

} // namespace

// ---- fields ----

void ConferenciaDeCampos::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // When the field count is wrong, field indexes would not line up, so the whole line is
    // reported (field 0) and no field checks run.
    if (linha.campos.size() != r.campos.size()) {
        m_relator.relata(linha, 0,
                         QStringLiteral("O registro %1 tem %2 campos no leiaute %3; a linha tem %4.")
                             .arg(cod(r.codigo))
                             .arg(r.campos.size())
                             .arg(m_leiaute.versao())
                             .arg(linha.campos.size()));
        return;
    }
    // Index 0 is skipped. Reports use i + 1, so index i is field i + 1.
    for (int i = 1; i < r.campos.size(); ++i)
        if (const QString problema = problemaDoCampo(linha.campos[i], r.campos[i]); !problema.isEmpty())
            m_relator.relata(linha, i + 1, problema);
    // A level-0 register with order 0 is the file's opening register, the one that carries DT_INI
    // and DT_FIN.
    if (r.nivel == 0 && r.ordem == 0)
        conferePeriodo(linha);
}

// Both files are monthly: the header's period lies within one month.
void ConferenciaDeCampos::conferePeriodo(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    const int inicio = r.campo(QStringLiteral("DT_INI")), fim = r.campo(QStringLiteral("DT_FIN"));
    // r.campo returns 0 when the layout lacks the field, and the check is skipped in that case. It
    // is also skipped when a date is unreadable, since the field check already reports that.
    if (!inicio || !fim)
        return;
    const QDate dtIni = dataDoCampo(linha.campo(inicio)), dtFin = dataDoCampo(linha.campo(fim));
    if (!dtIni.isValid() || !dtFin.isValid())
        return;
    // Example: 15/01 to 03/02 spans two months and is reported on the DT_FIN field.
    if (dtIni > dtFin || dtIni.year() != dtFin.year() || dtIni.month() != dtFin.month())
        m_relator.relata(linha, fim,
                         QStringLiteral("O período de %1 a %2 não está dentro de um mesmo mês; o arquivo é mensal.")
                             .arg(dtIni.toString(QStringLiteral("dd/MM/yyyy")),
                                  dtFin.toString(QStringLiteral("dd/MM/yyyy"))));
}

// ---- hierarchy and order ----

ConferenciaDeHierarquia::ConferenciaDeHierarquia(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // Collects the registers whose presence makes a conditional block required. blocoExigido later
    // looks them up in m_vistos.
    for (const BlocoCondicional &b : leiaute.blocosCondicionais())
        if (!b.seExiste.isEmpty())
            m_condicionantes.insert(b.seExiste);
}

void ConferenciaDeHierarquia::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    if (!m_condicionantes.isEmpty() && m_condicionantes.contains(r.codigo))
        m_vistos.insert(r.codigo);
    // m_ultimoNoNivel holds, per level, the order of the last register seen there, with -1 meaning
    // none. It is grown so index r.nivel exists.
    while (m_ultimoNoNivel.size() <= r.nivel)
        m_ultimoNoNivel.append(-1);
    if (r.nivel == 0) {
        if (r.ordem == 0 && linha.numero != 1)
            m_relator.relata(
                linha, 0, QStringLiteral("O registro %1 só pode ser a primeira linha do arquivo.").arg(cod(r.codigo)));
        // The period start is kept for the date condition in blocoExigido.
        if (r.ordem == 0)
            m_inicioDoPeriodo = dataDoCampo(linha.campo(r.campo(QStringLiteral("DT_INI"))));
        // A level-0 register after the opening is the file's end register. It closes the current
        // block and suppresses fim's missing-end report.
        if (r.ordem > 0) {
            fechaBloco();
            m_encerrado = true;
        }
        m_ultimoNoNivel.fill(-1);
        m_ultimoNoNivel[0] = r.ordem;
        return;
    }
    // The first character of a code is its block letter. A new letter closes the previous block
    // before the new one is checked.
    if (r.codigo.at(0) != m_bloco)
        mudaDeBloco(linha);
    if (eFechamento(r))
        m_blocoFechado = true;

    // The last register seen one level up must be this register's parent. Otherwise the line is
    // outside the hierarchy, and the order check is skipped.
    if (const RegistroLeiaute *pai = m_leiaute.registro(r.pai); pai && m_ultimoNoNivel.value(r.nivel - 1) != pai->ordem)
        m_relator.relata(linha, 0,
                         QStringLiteral("Registro %1 fora da hierarquia: deve vir dentro de um registro %2.")
                             .arg(cod(r.codigo), cod(r.pai)));
    else if (m_ultimoNoNivel[r.nivel] > r.ordem)
        m_relator.relata(linha, 0,
                         QStringLiteral("Registro %1 fora da ordem do leiaute: não pode vir depois do registro %2.")
                             .arg(cod(r.codigo), cod(codigoNaOrdem(m_ultimoNoNivel[r.nivel]))));
    m_ultimoNoNivel[r.nivel] = r.ordem;
    // Deeper levels are cleared, so the children of this new parent start their ordering afresh.
    for (int nivel = r.nivel + 1; nivel < m_ultimoNoNivel.size(); ++nivel)
        m_ultimoNoNivel[nivel] = -1;
    m_ultimaLinhaDoBloco = linha.numero;
    m_ultimoRegistroDoBloco = r.codigo;
}

void ConferenciaDeHierarquia::mudaDeBloco(const LinhaLida &linha)
{
    fechaBloco();
    const QByteArray &codigo = linha.registro->codigo;
    m_bloco = codigo.at(0);
    m_blocoFechado = false;
    // Only a block's first start is recorded. fim uses it to place reports about missing blocks.
    if (!m_inicioDoBloco.contains(m_bloco))
        m_inicioDoBloco.insert(m_bloco, {linha.numero, codigo});
    if (!codigo.endsWith("001"))
        m_relator.relata(linha, 0,
                         QStringLiteral("Bloco %1 sem o registro de abertura %2.")
                             .arg(letraDe(m_bloco), registroDoBloco(m_bloco, "001")));
}

void ConferenciaDeHierarquia::fechaBloco()
{
    // m_bloco 0 means no block is open. The reset below ensures a second call does not report the
    // same block again.
    if (m_bloco && !m_blocoFechado)
        m_relator.relata(m_ultimaLinhaDoBloco, m_ultimoRegistroDoBloco,
                         QStringLiteral("Bloco %1 sem o registro de encerramento %2.")
                             .arg(letraDe(m_bloco), registroDoBloco(m_bloco, "990")));
    m_bloco = 0;
}

void ConferenciaDeHierarquia::fim(qint64 ultimaLinha)
{
    if (!m_encerrado) {
        fechaBloco();
        m_relator.relata(ultimaLinha, QByteArrayView(), QStringLiteral("Falta o registro 9999 no fim do arquivo."));
    }
    // A block that never came is reported where the next one present starts.
    const QByteArray &blocos = m_leiaute.blocos();
    // Blocks are visited in layout order. A missing required block is reported at the start of the
    // next block that is present. If none follows, it is reported at the last line with no
    // register.
    for (qsizetype i = 0; i < blocos.size(); ++i) {
        if (m_inicioDoBloco.contains(blocos[i]) || !blocoExigido(blocos[i]))
            continue;
        Inicio onde{ultimaLinha, {}};
        // value() returns the current onde for absent blocks, so the search stops at the first
        // present block. Example: with blocks "0ACD" and A missing, the report lands where C
        // starts.
        for (qsizetype j = i + 1; j < blocos.size() && onde.registro.isEmpty(); ++j)
            onde = m_inicioDoBloco.value(blocos[j], onde);
        m_relator.relata(
            onde.linha, onde.registro,
            QStringLiteral("Falta o bloco %1 (registros %2 a %3).")
                .arg(letraDe(blocos[i]), registroDoBloco(blocos[i], "001"), registroDoBloco(blocos[i], "990")));
    }
}

// Block I of EFD Contribuições from July 2013, block P where the file has
// 0145; the others always.
bool ConferenciaDeHierarquia::blocoExigido(char bloco) const
{
    for (const BlocoCondicional &b : m_leiaute.blocosCondicionais()) {
        if (b.bloco != bloco)
            continue;
        // A block with a start date is not required when the period start is unknown or earlier
        // than that date.
        if (b.desde.isValid() && (!m_inicioDoPeriodo.isValid() || m_inicioDoPeriodo < b.desde))
            return false;
        if (!b.seExiste.isEmpty() && !m_vistos.contains(b.seExiste))
            return false;
    }
    return true;
}

// ---- counts ----

void ConferenciaDeContagens::linha(const LinhaLida &linha)
{
    // Every line is counted for the file total, including lines with no register code.
    ++m_linhas;
    const QByteArrayView reg = linha.reg();
    if (reg.isEmpty())
        return;
    Bloco &bloco = m_blocos[reg.at(0)];
    ++bloco.linhas;
    // Unknown registers are counted under their raw code, so their 9900 declaration can still be
    // matched.
    Registro &contado = m_registros[linha.registro ? linha.registro->codigo : reg.toByteArray()];
    // The post-increment means the first occurrence records primeiraLinha.
    if (contado.linhas++ == 0)
        contado.primeiraLinha = linha.numero;
    // Lines not in the layout count as block data, so they also count against an indicator of 1.
    if (!linha.registro) {
        ++bloco.dados;
        return;
    }
    const RegistroLeiaute &r = *linha.registro;
    const auto declaracao = [&] { return Declaracao{linha.numero, r.codigo, linha.campo(2).toByteArray()}; };
    // Data lines are those at level 2 or deeper. The level-1 opening and closing lines are not
    // counted as data.
    if (r.nivel >= 2)
        ++bloco.dados;
    if (eAbertura(r))
        bloco.abertura = declaracao();
    else if (eFechamento(r))
        bloco.fechamento = declaracao();
    else if (r.nivel == 0 && r.ordem > 0)
        m_total = declaracao();
    else if (r.codigo == "9900") {
        const QByteArray registro = linha.campo(2).toByteArray();
        // A second 9900 for the same register is reported. The first declaration is kept for the
        // count check.
        if (m_declarados9900.contains(registro))
            m_relator.relata(linha, 2,
                             QStringLiteral("O registro %1 já foi declarado na linha %2.")
                                 .arg(cod(registro), QString::number(m_declarados9900.value(registro).linha)));
        else
            m_declarados9900.insert(registro, {linha.numero, r.codigo, linha.campo(3).toByteArray()});
    }
}

void ConferenciaDeContagens::fim(qint64)
{
    for (auto it = m_blocos.cbegin(); it != m_blocos.cend(); ++it) {
        confereBloco(it.key(), it.value());
        confereIndicador(it.key(), it.value());
    }
    confere9900();
    // Counts are compared as text. A declared "0012" differs from the QByteArray::number result
    // "12" and is reported.
    if (m_total.linha > 0 && m_total.valor != QByteArray::number(m_linhas))
        m_relator.relata(m_total.linha, *m_leiaute.registro(m_total.registro), 2,
                         QStringLiteral("O arquivo tem %1; o registro declara %2.")
                             .arg(linhas(m_linhas), textoDoArquivo(m_total.valor)));
}

void ConferenciaDeContagens::confereBloco(char letra, const Bloco &bloco) const
{
    const Declaracao &f = bloco.fechamento;
    // bloco.linhas includes the opening and closing lines. A block with only those two must
    // declare 2.
    if (f.linha > 0 && f.valor != QByteArray::number(bloco.linhas))
        m_relator.relata(f.linha, *m_leiaute.registro(f.registro), 2,
                         QStringLiteral("O bloco %1 tem %2; o registro declara %3.")
                             .arg(letraDe(letra), linhas(bloco.linhas), textoDoArquivo(f.valor)));
}

void ConferenciaDeContagens::confereIndicador(char letra, const Bloco &bloco) const
{
    const Declaracao &a = bloco.abertura;
    if (a.linha == 0)
        return;
    const RegistroLeiaute &r = *m_leiaute.registro(a.registro);
    const QString nome = letraDe(letra);
    QString problema;
    // Indicator 0 requires data lines, indicator 1 forbids them, and any other value is reported
    // regardless of data.
    if (a.valor == "0" && bloco.dados == 0)
        problema = QStringLiteral("Indicador 0 (bloco com dados), mas o bloco %1 só tem a abertura e o encerramento.")
                       .arg(nome);
    else if (a.valor == "1" && bloco.dados > 0)
        problema = QStringLiteral("Indicador 1 (bloco sem dados), mas o bloco %1 tem %2 de dados.")
                       .arg(nome, linhas(bloco.dados));
    else if (a.valor != "0" && a.valor != "1")
        problema = QStringLiteral("O indicador de movimento do bloco %1 deve ser 0 ou 1.").arg(nome);
    if (!problema.isEmpty())
        m_relator.relata(a.linha, r, 2, problema);
}

void ConferenciaDeContagens::confere9900() const
{
    if (m_declarados9900.isEmpty())
        return;
    const RegistroLeiaute &r9900 = *m_leiaute.registro("9900");
    for (auto it = m_declarados9900.cbegin(); it != m_declarados9900.cend(); ++it) {
        // A register that never appears counts as 0 lines. A 9900 declaring "0" for it passes,
        // while "1" is reported.
        const qint64 real = m_registros.value(it.key()).linhas;
        if (it->valor != QByteArray::number(real))
            m_relator.relata(it->linha, r9900, 3,
                             QStringLiteral("O arquivo tem %1 do registro %2; o 9900 declara %3.")
                                 .arg(linhas(real), cod(it.key()), textoDoArquivo(it->valor)));
    }
    // Each register found in the file must have its own 9900 line. The report points to its first
    // occurrence.
    for (auto it = m_registros.cbegin(); it != m_registros.cend(); ++it)
        if (!m_declarados9900.contains(it.key()))
            m_relator.relata(it->primeiraLinha, it.key(),
                             QStringLiteral("O registro %1 (%2) não consta das linhas 9900 do bloco 9.")
                                 .arg(cod(it.key()), linhas(it->linhas)));
}

// ---- cross-references ----

ConferenciaDeReferencias::ConferenciaDeReferencias(const LeiauteSped &leiaute, const Relator &relator)
    : Conferencia(leiaute, relator)
{
    // For each layout reference, a (declaring register, field) pair is kept once in m_declarados.
    // Every other register that has a field with the referenced name becomes a use of that entry
    // in m_usos.
    for (const ReferenciaLeiaute &ref : leiaute.referencias()) {
        const RegistroLeiaute *declarante = leiaute.registro(ref.registroDeclarante);
        if (!declarante)
            continue;
        const int campo = declarante->campo(ref.campoDeclarante);
        int indice = -1;
        for (int i = 0; i < m_declarados.size(); ++i)
            if (m_declarados[i].registro == declarante && m_declarados[i].campo == campo)
                indice = i;
        if (indice < 0) {
            indice = int(m_declarados.size());
            const RegistroLeiaute *pai = leiaute.registro(declarante->pai);
            // Declarations are per establishment when the declaring register's parent has a CNPJ
            // field.
            m_declarados.append({declarante, campo, pai && pai->campo(QStringLiteral("CNPJ")) > 0, false, {}, {}, {}});
        }
        for (const RegistroLeiaute &r : leiaute.registros())
            if (&r != declarante)
                if (const int usado = r.campo(ref.campo))
                    m_usos[&r].append({indice, usado});
    }
}

void ConferenciaDeReferencias::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // The establishment tracker sees the line first, so declarations and uses on it are keyed by
    // the current establishment.
    m_estabelecimentos.linha(linha);
    // Reaching a new block letter may complete earlier declaring blocks and release pending uses.
    completaAte(r.codigo.at(0));
    for (Declarados &d : m_declarados)
        if (d.registro == &r)
            declara(linha, d);
    const auto usos = m_usos.constFind(&r);
    if (usos == m_usos.cend())
        return;
    for (const Uso &uso : *usos) {
        const QByteArrayView codigo = linha.campo(uso.campo);
        if (codigo.isEmpty())
            continue;
        const Pendente p{linha.numero, &r, uso.campo, uso.declarados, m_estabelecimentos.emUso(), codigo.toByteArray()};
        // A use is checked at once if its declaring block is complete. Otherwise it waits in
        // m_pendentes, so a code declared later in the same block is not misreported.
        if (m_declarados[uso.declarados].completo)
            confere(p);
        else
            m_pendentes.append(p);
    }
}

// A table register declares each code once (within its establishment in
// EFD Contribuições).
void ConferenciaDeReferencias::declara(const LinhaLida &linha, Declarados &d)
{
    if (linha.campo(d.campo).isEmpty())
        return;
    const QByteArray codigo = linha.campo(d.campo).toByteArray();
    // The key is establishment, "|" and code, for example "X|10". Declarations that are not per
    // establishment get an empty prefix, as in "|10".
    const QByteArray chave = (d.porEstabelecimento ? m_estabelecimentos.doBloco0() : QByteArray()) + '|' + codigo;
    // The bare code is recorded whatever the establishment, so uses outside any establishment and
    // the cross-establishment message can find it.
    d.semEstabelecimento.insert(codigo);
    if (const auto antes = d.codigos.constFind(chave); antes != d.codigos.cend())
        m_relator.relata(linha, d.campo,
                         QStringLiteral("«%1» já foi declarado na linha %2.")
                             .arg(textoDoArquivo(codigo), QString::number(antes->linha)));
    else
        d.codigos.insert(chave, {linha.numero, false});
}

void ConferenciaDeReferencias::fim(qint64)
{
    completaAte(0);
    for (const Declarados &d : std::as_const(m_declarados)) {
        // Unused codes are reported only for declaring registers listed in semUso. The listed
        // entry is passed along with the report.
        const auto semUso = m_leiaute.semUso().constFind(d.registro->codigo);
        if (semUso == m_leiaute.semUso().cend())
            continue;
        for (auto it = d.codigos.cbegin(); it != d.codigos.cend(); ++it) {
            // The establishment prefix is stripped up to "|" so the bare code can be matched
            // against uses outside any establishment.
            const QByteArray codigo = it.key().mid(it.key().indexOf('|') + 1);
            if (!it->usada && !d.usadosSemEstabelecimento.contains(codigo))
                m_relator.relata(it->linha, *d.registro, d.campo,
                                 QStringLiteral("«%1» não é usado por nenhum registro do arquivo.")
                                     .arg(textoDoArquivo(codigo)),
                                 *semUso);
        }
    }
}

void ConferenciaDeReferencias::completaAte(char bloco)
{
    // Returns early when nothing is pending and every declaring block is already complete.
    if (m_pendentes.isEmpty()
        && std::all_of(m_declarados.cbegin(), m_declarados.cend(), [](const Declarados &d) { return d.completo; }))
        return;
    // A block is complete once a line of another block comes after it.
    const QByteArray &blocos = m_leiaute.blocos();
    for (Declarados &d : m_declarados) {
        const char proprio = d.registro->codigo.at(0);
        // A declaring block is complete once the current block letter comes later in layout order.
        // bloco 0 (from fim) completes all of them. Example: with blocks "0CM", a block-0 table is
        // complete at the first C line.
        if (!d.completo && proprio != bloco)
            d.completo = bloco == 0 || blocos.indexOf(proprio) < blocos.indexOf(bloco);
    }
    QList<Pendente> aindaPendentes;
    for (Pendente &p : m_pendentes) {
        if (m_declarados[p.declarados].completo)
            confere(p);
        else
            aindaPendentes.append(std::move(p));
    }
    m_pendentes = std::move(aindaPendentes);
}

// A use inside an establishment's documents looks among its declarations;
// a use outside any (block M, block 1) among all of them.
void ConferenciaDeReferencias::confere(const Pendente &uso)
{
    Declarados &d = m_declarados[uso.declarados];
    // Declarations not kept per establishment, or a use made outside any establishment, are
    // checked without an establishment prefix.
    if (!d.porEstabelecimento || uso.estabelecimento.isEmpty()) {
        const QByteArray chave = '|' + uso.codigo;
        if (!d.porEstabelecimento) {
            if (const auto it = d.codigos.find(chave); it != d.codigos.end()) {
                it->usada = true;
                return;
            }
        } else if (d.semEstabelecimento.contains(uso.codigo)) {
            d.usadosSemEstabelecimento.insert(uso.codigo);
            return;
        }
        m_relator.relata(uso.linha, *uso.registro, uso.campo,
                         QStringLiteral("«%1» não está declarado em nenhum registro %2.")
                             .arg(textoDoArquivo(uso.codigo), cod(d.registro->codigo)));
        return;
    }
    // A declaration outside any establishment (misplaced, and reported so)
    // serves them all.
    for (const QByteArray &chave : {uso.estabelecimento + '|' + uso.codigo, '|' + uso.codigo})
        if (const auto it = d.codigos.find(chave); it != d.codigos.end()) {
            it->usada = true;
            return;
        }
    // The message tells the user when the code exists under another establishment's CNPJ and when
    // it is declared nowhere.
    m_relator.relata(uso.linha, *uso.registro, uso.campo,
                     d.semEstabelecimento.contains(uso.codigo)
                         ? QStringLiteral("«%1» está declarado em um registro %2 de outro estabelecimento; o do "
                                          "CNPJ %3 não o declara.")
                               .arg(textoDoArquivo(uso.codigo), cod(d.registro->codigo), cod(uso.estabelecimento))
                         : QStringLiteral("«%1» não está declarado em nenhum registro %2.")
                               .arg(textoDoArquivo(uso.codigo), cod(d.registro->codigo)));
}

// ---- register totals ----

void ConferenciaDeTotais::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // Open sums are passed to fechaDoNivel with this line's level before the line adds to any sum.
    // fim does the same with level 0.
    fecha(r.nivel);
    // A child's empty or unreadable value adds a default Valor.
    for (Soma &s : m_somas)
        if (s.regra->filho == r.codigo)
            s.soma += valorDoCampo(linha.campo(s.campoFilho)).value_or(Valor());
    for (const TotalLeiaute &regra : m_leiaute.totais()) {
        if (regra.registro != r.codigo)
            continue;
        const RegistroLeiaute *filho = m_leiaute.registro(regra.filho);
        const int campo = r.campo(regra.campo), condicao = r.campo(regra.campoCondicao);
        const std::optional<Valor> declarado = valorDoCampo(linha.campo(campo));
        // The rule is skipped when the child register or either field is unknown, when the
        // declared value is unreadable, or when the condition field holds a value outside
        // valoresCondicao.
        if (!filho || !campo || !declarado || !filho->campo(regra.campoFilho)
            || (!regra.campoCondicao.isEmpty()
                && !regra.valoresCondicao.contains(QString::fromLatin1(linha.campo(condicao)))))
            continue;
        // The new sum starts empty and collects the child lines that follow until fecha closes it.
        m_somas.append({&regra, &r, linha.numero, campo, filho->campo(regra.campoFilho), *declarado, Valor()});
    }
}

void ConferenciaDeTotais::fim(qint64)
{
    fecha(0);
}

void ConferenciaDeTotais::fecha(int nivel)
{
    fechaDoNivel(m_somas, nivel, [this](const Soma &s) {
        // A mismatch is reported on the parent's field, with both values shown at two decimals and
        // the rule's own severity.
        if (s.soma != s.declarado)
            m_relator.relata(s.linha, *s.registro, s.campo,
                             QStringLiteral("%1 %2 difere da soma de %3 dos registros %4 (%5).")
                                 .arg(s.regra->campo, s.declarado.texto(2), s.regra->campoFilho, cod(s.regra->filho),
                                      s.soma.texto(2)),
                             s.regra->gravidade);
    });
}

} // namespace orvel::sped
