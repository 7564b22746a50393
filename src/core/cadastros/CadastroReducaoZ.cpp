/*
 * Keeps a fiscal printer's Z reductions: the day's header in `ReducaoZ_R2` and its partial
 * totalizers in `ReducaoZ_R3`, with printer data read from `ReducaoZ_R1`. A reduction is keyed by
 * the printer's manufacture number and its movement day. The day is matched as a half-open date
 * range through `kDoDia` and `doDia`, because `dtMovimento` may carry a time. `inclui` and
 * `altera` run `verifica`, the R2 row, `gravaTotalizadores` and the event log in one transaction;
 * `gravaDaMemoria` skips the check and the log. Several fields also get a `_CRI` twin column
 * written through `copiaProtegida` with the configured shift.
 */
#include "CadastroReducaoZ.h"

#include "app/EventLog.h"
#include "config/AppSettings.h"
#include "erros/Erros.h"

#include <QTime>

namespace orvel::cadastros {

// Shown by `verifica` for a second reduction on the same printer and day, and for totalizers that
// do not add up to the day's gross sales.
const char *const kMsgReducaoZDuplicada = "Já existe uma Reduçao Z deste ECF com esta Data de Movimento no sistema.";
const char *const kMsgSomaAliquotas = "A soma das alíquotas não bate com a Venda Bruta Diária.";

namespace {

// The option under which the event log files the reductions' changes.
const QString kOpcaoLog = QStringLiteral("22");

// The R2 columns `lista` selects and then looks up by name.
const QString kColunas = QStringLiteral(
    "id, nrFabricacao, dsModeloECF, dtMovimento, dtEmissao, vlVendaBrutaDiaria, vlTotalizadorGeral, dsCRZ, dsCOO, "
    "dsHrEmissao, dsCRO, dsNumeroUsuario");

// The rows of one printer's day: `dtMovimento` may carry a time.
const QString kDoDia = QStringLiteral("nrFabricacao = :nrFabricacao and dtMovimento >= :dtInicial and dtMovimento < "
                                      ":dtFinalMaisUm");

// The parameters of `kDoDia` for one printer and day: the manufacture number plus the bounds of a
// one-day period, so the range covers the whole day whatever time `dtMovimento` holds.
SqlParams doDia(const QString &nrFabricacao, const QDate &dia)
{
    SqlParams p{{QStringLiteral("nrFabricacao"), nrFabricacao}};
    Period{dia, dia}.bind(p);
    return p;
}

// Two-digit day and month and a four-digit year, used for the `_CRI` copies of dates and for
// messages.
QString textoData(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QStringList tiposDeFiltroReducaoZ()
{
    return {QStringLiteral("Todos"), QStringLiteral("Número de Fabricação"), QStringLiteral("Modelo")};
}

// Turns a totalizer code into the label the grid shows. Characters 2 to 4 are read as the rate.
// "01T1700" gives "01 T17,00%" (only the prefixes 00 to 03 are kept), "05T1700" gives "T17,00%"
// and "01T1200" gives "T12,00%". The fixed codes come next, then the letter codes; any other code
// is returned unchanged.
QString descricaoTotalizador(const QString &codigo)
{
    const QString aliquota = codigo.mid(2, 3);
    if (aliquota == u"T17") {
        const QString prefixo = codigo.left(2);
        if (prefixo == u"00" || prefixo == u"01" || prefixo == u"02" || prefixo == u"03")
            return prefixo + QStringLiteral(" T17,00%");
        return QStringLiteral("T17,00%");
    }
    if (aliquota == u"T12" || aliquota == u"T25" || aliquota == u"T27" || aliquota == u"T19")
        return aliquota + QStringLiteral(",00%");
    if (codigo == u"AS")
        return QStringLiteral("ACRÉSCIMO ISSQN");
    if (codigo == u"AT")
        return QStringLiteral("ACRÉSCIMO ICMS");
    if (codigo == u"DS")
        return QStringLiteral("DESCONTO ISSQN");
    if (codigo == u"DT")
        return QStringLiteral("DESCONTO ICMS");
    if (codigo == u"Can-T")
        return QStringLiteral("CANCELAMENTO ICMS");
    if (codigo == u"Can-S")
        return QStringLiteral("CANCELAMENTO ISSQN");
    if (codigo == u"OPNF")
        return QStringLiteral("OPERAÇÕES Ñ FISCAIS");
    // A letter and the totalizer's number; an S after the letter marks the
    // ISSQN one ("IS1" against "I1").
    const auto letra = [&](QChar l, const char *icms, const char *issqn) -> std::optional<QString> {
        // Two characters ("I1", "F1") name the ICMS totalizer, and three with an S second ("IS1")
        // the ISSQN one; any other length falls through to the next letter.
        if (codigo.size() == 2 && codigo[0] == l)
            return QString::fromUtf8(icms);
        if (codigo.size() == 3 && codigo[0] == l && codigo[1] == u'S')
            return QString::fromUtf8(issqn);
        return std::nullopt;
    };
    if (auto d = letra(u'I', "ISENTO ICMS", "ISENTO ISSQN"))
        return *d;
    if (auto d = letra(u'F', "SUBST. TRIB. ICMS", "SUBST. TRIB. ISSQN"))
        return *d;
    if (auto d = letra(u'N', "NÃO INCIDÊNCIA ICMS", "NÃO INCIDÊNCIA ISSQN"))
        return *d;
    return codigo;
}

// Builds a copy in which each character's code is raised by `base` plus its position. With base
// 10, "AB" becomes the codes 75 and 77, that is "KM". Because the shift grows along the text,
// equal characters at different places come out different.
QString copiaProtegida(const QString &texto, int base)
{
    QString copia;
    copia.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i)
        copia.append(QChar(char16_t(texto[i].unicode() + base + i)));
    return copia;
}

// The shift for `copiaProtegida`, read from the settings on every call; 10 when the key is missing
// or not a number.
int deslocamentoCopiaProtegida()
{
    bool ok = false;
    const int base = AppSettings().value(QStringLiteral("ReducaoZ/DeslocamentoCopia"), QStringLiteral("10")).toInt(&ok);
    return ok ? base : 10;
}

// The 1-based start of the slice of the manufacture number that `registra` logs; 11 when the
// setting is unset, not a number or below 1.
int inicioFabricacaoNoLog()
{
    bool ok = false;
    const int inicio =
        AppSettings().value(QStringLiteral("ReducaoZ/InicioFabricacaoNoLog"), QStringLiteral("11")).toInt(&ok);
    return ok && inicio >= 1 ? inicio : 11;
}

// Lists only rows with a manufacture number in the period. Each filter adds a prefix `like` on the
// number or the model, with the text trimmed but not cut.
QList<ReducaoZ> CadastroReducaoZ::lista(const Period &periodo, FiltroReducaoZ filtro, const QString &texto)
{
    QString sql = QStringLiteral("select %1 from ReducaoZ_R2{nolock} where nrFabricacao is not null and nrFabricacao "
                                 "<> '' and dtMovimento >= :dtInicial and dtMovimento < :dtFinalMaisUm")
                      .arg(kColunas);
    SqlParams params = periodo.params();
    if (filtro != FiltroReducaoZ::Todos) {
        sql += filtro == FiltroReducaoZ::NumeroFabricacao ? QStringLiteral(" and nrFabricacao like :texto")
                                                          : QStringLiteral(" and dsModeloECF like :texto");
        params.insert(QStringLiteral("texto"), texto.trimmed() + u'%');
    }
    sql += QStringLiteral(" order by dtMovimento, dsModeloECF, nrFabricacao");
    QList<ReducaoZ> reducoes;
    Cursor c = m_db.cursor(sql, params);
    const int id = c.coluna(QStringLiteral("id")), fabricacao = c.coluna(QStringLiteral("nrFabricacao")),
              modelo = c.coluna(QStringLiteral("dsModeloECF")), movimento = c.coluna(QStringLiteral("dtMovimento")),
              emissao = c.coluna(QStringLiteral("dtEmissao")), venda = c.coluna(QStringLiteral("vlVendaBrutaDiaria")),
              geral = c.coluna(QStringLiteral("vlTotalizadorGeral")), crz = c.coluna(QStringLiteral("dsCRZ")),
              coo = c.coluna(QStringLiteral("dsCOO")), hora = c.coluna(QStringLiteral("dsHrEmissao")),
              cro = c.coluna(QStringLiteral("dsCRO")), usuario = c.coluna(QStringLiteral("dsNumeroUsuario"));
    while (c.next()) {
        ReducaoZ r;
        r.id = c.inteiro(id);
        r.nrFabricacao = c.texto(fabricacao);
        r.modelo = c.texto(modelo);
        r.dtMovimento = c.data(movimento);
        r.dtEmissao = c.data(emissao);
        r.vendaBrutaDiaria = c.valor(venda);
        r.totalizadorGeral = c.valor(geral);
        r.crz = c.texto(crz);
        r.coo = c.texto(coo);
        r.hrEmissao = c.texto(hora);
        r.cro = c.texto(cro);
        r.numeroUsuario = c.texto(usuario);
        reducoes.append(r);
    }
    return reducoes;
}

// Numbers come from the printers' table R1, not from the reductions, so a printer with no
// reduction yet is listed too.
QStringList CadastroReducaoZ::numerosDeFabricacao()
{
    QStringList numeros;
    Cursor c = m_db.cursor(QStringLiteral("select distinct nrFabricacao from ReducaoZ_R1{nolock} where nrFabricacao is "
                                          "not null order by nrFabricacao"));
    while (c.next())
        numeros << c.texto(0);
    return numeros;
}

// Reads the first R1 row with the number; when none matches, the result is empty.
std::optional<Ecf> CadastroReducaoZ::ecf(const QString &nrFabricacao)
{
    Cursor c = m_db.cursor(QStringLiteral("select nrFabricacao, dsMarcaECF, dsModeloECF, dsNumeroECF from "
                                          "ReducaoZ_R1{nolock} where nrFabricacao = :nr"),
                           {{QStringLiteral("nr"), nrFabricacao}});
    if (!c.next())
        return std::nullopt;
    Ecf e{c.texto(0), c.texto(1), c.texto(2), c.texto(3)};
    c.fecha();
    return e;
}

// Every code that any day has had, each with an empty value: the grid of a day with no totalizers
// of its own.
QList<Totalizador> CadastroReducaoZ::totalizadoresNovos()
{
    QList<Totalizador> lista;
    Cursor c = m_db.cursor(QStringLiteral("select distinct dsCodTotalizadorParcial from ReducaoZ_R3{nolock} where "
                                          "dsCodTotalizadorParcial is not null and dsCodTotalizadorParcial <> '' "
                                          "order by dsCodTotalizadorParcial"));
    while (c.next())
        lista.append({c.texto(0), Valor()});
    return lista;
}

// The day's stored totalizers. When it has none, every known code with an empty value is returned
// instead, so a new reduction starts with a full grid.
QList<Totalizador> CadastroReducaoZ::totalizadores(const QString &nrFabricacao, const QDate &dia)
{
    QList<Totalizador> lista;
    {
        Cursor c = m_db.cursor(QStringLiteral("select dsCodTotalizadorParcial, nrValorAcumulado from "
                                              "ReducaoZ_R3{nolock} where %1 order by dsCodTotalizadorParcial")
                                   .arg(kDoDia),
                               doDia(nrFabricacao, dia));
        while (c.next())
            lista.append({c.texto(0), c.valor(1)});
    }
    // The inner block ends the first cursor before `totalizadoresNovos` opens its own.
    return lista.isEmpty() ? totalizadoresNovos() : lista;
}

bool CadastroReducaoZ::existe(const QString &nrFabricacao, const QDate &dia)
{
    return m_db.scalar(QStringLiteral("select count(*) from ReducaoZ_R2{nolock} where %1").arg(kDoDia),
                       doDia(nrFabricacao, dia))
               .toInt()
        > 0;
}

// Stops at the first failure: the six text fields, then both dates, the time as HH:mm:ss, a
// duplicate day, and last the sum. `original` is the key the reduction had when it was loaded, and
// is empty for a new one.
std::optional<QString> CadastroReducaoZ::verifica(const ReducaoZ &r, const std::optional<Chave> &original)
{
    for (const QString &campo : {r.nrFabricacao, r.modelo, r.numeroUsuario, r.crz, r.coo, r.cro})
        if (campo.trimmed().isEmpty())
            return QStringLiteral("Você não preencheu os campos obrigatórios!");
    if (!r.dtMovimento.isValid() || !r.dtEmissao.isValid())
        return QStringLiteral("Informe a data do movimento e a data de emissão da Redução Z.");
    if (!QTime::fromString(r.hrEmissao, QStringLiteral("HH:mm:ss")).isValid())
        return QStringLiteral("A hora de emissão da Redução Z deve ser uma hora válida no formato hh:mm:ss.");
    // A change that keeps its printer and day may of course find itself.
    const bool mesmaChave = original && original->nrFabricacao == r.nrFabricacao && original->dia == r.dtMovimento;
    if (!mesmaChave && existe(r.nrFabricacao, r.dtMovimento))
        return QString::fromUtf8(kMsgReducaoZDuplicada);
    // Each value is rounded to two places before it is added, and so is the gross sales figure.
    // For example, totalizers of 100,00 and 50,50 pass against a gross sales figure of 150,50.
    Valor soma;
    for (const Totalizador &t : r.totalizadores)
        soma += t.valor.arredonda(2);
    if (soma != r.vendaBrutaDiaria.arredonda(2))
        return QString::fromUtf8(kMsgSomaAliquotas);
    return std::nullopt;
}

// Values shared by the R2 insert and update: texts trimmed, dates in the database's bindable form,
// and `_CRI` copies of the key and counter fields through `copiaProtegida`. The gross sales copy
// is made from its two-decimal text, and the shift is read once for all copies.
SqlParams CadastroReducaoZ::parametros(const ReducaoZ &r) const
{
    const int base = deslocamentoCopiaProtegida();
    const auto protege = [base](const QString &t) { return copiaProtegida(t, base); };
    const QString venda = r.vendaBrutaDiaria.texto(2);
    return {
        {QStringLiteral("nrFabricacao"), r.nrFabricacao.trimmed()},
        {QStringLiteral("dsModeloECF"), r.modelo.trimmed()},
        {QStringLiteral("dsNumeroUsuario"), r.numeroUsuario.trimmed()},
        {QStringLiteral("dsCRZ"), r.crz.trimmed()},
        {QStringLiteral("dsCOO"), r.coo.trimmed()},
        {QStringLiteral("dsCRO"), r.cro.trimmed()},
        {QStringLiteral("dtMovimento"), m_db.bindable(r.dtMovimento)},
        {QStringLiteral("dtEmissao"), m_db.bindable(r.dtEmissao)},
        {QStringLiteral("dsHrEmissao"), r.hrEmissao},
        {QStringLiteral("vlVendaBrutaDiaria"), paraGravar(r.vendaBrutaDiaria)},
        {QStringLiteral("vlTotalizadorGeral"), paraGravar(r.totalizadorGeral)},
        {QStringLiteral("nrFabricacao_CRI"), protege(r.nrFabricacao.trimmed())},
        {QStringLiteral("dsCRZ_CRI"), protege(r.crz.trimmed())},
        {QStringLiteral("dsCOO_CRI"), protege(r.coo.trimmed())},
        {QStringLiteral("dsCRO_CRI"), protege(r.cro.trimmed())},
        {QStringLiteral("dtMovimento_CRI"), protege(textoData(r.dtMovimento))},
        {QStringLiteral("dtEmissao_CRI"), protege(textoData(r.dtEmissao))},
        {QStringLiteral("dsHREmissao_CRI"), protege(r.hrEmissao)},
        {QStringLiteral("vlVendaBrutaDiaria_CRI"), protege(venda)},
    };
}

// Never deletes anything: codes missing from the grid keep their old rows on the day.
void CadastroReducaoZ::gravaTotalizadores(const ReducaoZ &r)
{
    // Each code of the grid updates its row of the day, or makes it when the
    // day did not have that totalizer yet.
    const int base = deslocamentoCopiaProtegida();
    for (const Totalizador &t : r.totalizadores) {
        const QString codigo = t.codigo.trimmed();
        // A blank code has no row to match, so it is skipped.
        if (codigo.isEmpty())
            continue;
        // `doDia` gives the update's where bounds; the same map then serves the insert, which gets
        // the day itself added below.
        SqlParams p = doDia(r.nrFabricacao.trimmed(), r.dtMovimento);
        p.insert(QStringLiteral("dsModeloECF"), r.modelo.trimmed());
        p.insert(QStringLiteral("dsNumeroUsuario"), r.numeroUsuario.trimmed());
        p.insert(QStringLiteral("dsCRZ"), r.crz.trimmed());
        p.insert(QStringLiteral("codigo"), codigo);
        p.insert(QStringLiteral("valor"), paraGravar(t.valor));
        p.insert(QStringLiteral("nrFabricacao_CRI"), copiaProtegida(r.nrFabricacao.trimmed(), base));
        p.insert(QStringLiteral("dsCRZ_CRI"), copiaProtegida(r.crz.trimmed(), base));
        p.insert(QStringLiteral("codigo_CRI"), copiaProtegida(codigo, base));
        const int alteradas = m_db.exec(
            QStringLiteral("update ReducaoZ_R3 set dsModeloECF = :dsModeloECF, dsNumeroUsuario = :dsNumeroUsuario, "
                           "dsCrz = :dsCRZ, nrValorAcumulado = :valor, nrFabricacao_CRI = :nrFabricacao_CRI, "
                           "dsCRZ_CRI = :dsCRZ_CRI, dsCodTotalizadorParcial_CRI = :codigo_CRI where %1 and "
                           "dsCodTotalizadorParcial = :codigo")
                .arg(kDoDia),
            p);
        if (alteradas > 0)
            continue;
        // Only the insert writes `dtMovimento`; the update matched it by range and leaves its
        // stored value as it was.
        p.insert(QStringLiteral("dtMovimento"), m_db.bindable(r.dtMovimento));
        m_db.exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dsMfAdicional, dsModeloECF, dsNumeroUsuario, "
                                 "dsCrz, dtMovimento, dsCodTotalizadorParcial, nrValorAcumulado, nrFabricacao_CRI, "
                                 "dsCRZ_CRI, dsCodTotalizadorParcial_CRI) values (:nrFabricacao, null, :dsModeloECF, "
                                 ":dsNumeroUsuario, :dsCRZ, :dtMovimento, :codigo, :valor, :nrFabricacao_CRI, "
                                 ":dsCRZ_CRI, :codigo_CRI)"),
                  p);
    }
}

// Logs ten characters of the manufacture number from the configured start (index 10 by default)
// and "Crz " with the counter; a number shorter than the start logs an empty text.
void CadastroReducaoZ::registra(const char *evento, const QString &nrFabricacao, const QString &crz)
{
    SalvaLogEventos(m_db, QString::fromUtf8(evento), pegaDataBanco(m_db), pegaHoraBanco(m_db),
                    nrFabricacao.mid(inicioFabricacaoNoLog() - 1, 10), QStringLiteral("Crz ") + crz, 0, m_cdUsuario,
                    kOpcaoLog);
}

// A new R2 row; `dsParametroECF` is written only here: "0" from `inclui`, the caller's value from
// `gravaDaMemoria`.
void CadastroReducaoZ::insereR2(const ReducaoZ &r, const QString &parametroEcf)
{
    SqlParams p = parametros(r);
    p.insert(QStringLiteral("dsParametroECF"), parametroEcf);
    m_db.exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dsMfAdicional, dsModeloECF, dsNumeroUsuario, "
                             "dsCrz, dsCoo, dsCRO, dtMovimento, dtEmissao, dsHrEmissao, vlVendaBrutaDiaria, "
                             "dsParametroECF, vlTotalizadorGeral, nrFabricacao_CRI, dsCRZ_CRI, dsCOO_CRI, "
                             "dsCRO_CRI, dtMovimento_CRI, dtEmissao_CRI, dsHREmissao_CRI, vlVendaBrutaDiaria_CRI) "
                             "values (:nrFabricacao, null, :dsModeloECF, :dsNumeroUsuario, :dsCRZ, :dsCOO, :dsCRO, "
                             ":dtMovimento, :dtEmissao, :dsHrEmissao, :vlVendaBrutaDiaria, :dsParametroECF, "
                             ":vlTotalizadorGeral, :nrFabricacao_CRI, :dsCRZ_CRI, :dsCOO_CRI, :dsCRO_CRI, "
                             ":dtMovimento_CRI, :dtEmissao_CRI, :dsHREmissao_CRI, :vlVendaBrutaDiaria_CRI)"),
              p);
}

// Rewrites the R2 rows of the original printer and day, possibly moving them to a new key, and
// returns the number of rows changed, 0 when none matched. `dsParametroECF` keeps its stored
// value.
int CadastroReducaoZ::reescreveR2(const ReducaoZ &r, const Chave &original)
{
    SqlParams p = parametros(r);
    p.insert(QStringLiteral("nrOriginal"), original.nrFabricacao);
    Period{original.dia, original.dia}.bind(p);
    return m_db.exec(
        QStringLiteral("update ReducaoZ_R2 set nrFabricacao = :nrFabricacao, dsModeloECF = :dsModeloECF, "
                       "dsNumeroUsuario = :dsNumeroUsuario, dsCrz = :dsCRZ, dsCoo = :dsCOO, dsCRO = :dsCRO, "
                       "dtMovimento = :dtMovimento, dtEmissao = :dtEmissao, dsHrEmissao = :dsHrEmissao, "
                       "vlVendaBrutaDiaria = :vlVendaBrutaDiaria, vlTotalizadorGeral = :vlTotalizadorGeral, "
                       "nrFabricacao_CRI = :nrFabricacao_CRI, dsCRZ_CRI = :dsCRZ_CRI, dsCOO_CRI = :dsCOO_CRI, "
                       "dsCRO_CRI = :dsCRO_CRI, dtMovimento_CRI = :dtMovimento_CRI, dtEmissao_CRI = "
                       ":dtEmissao_CRI, dsHREmissao_CRI = :dsHREmissao_CRI, vlVendaBrutaDiaria_CRI = "
                       ":vlVendaBrutaDiaria_CRI where nrFabricacao = :nrOriginal and dtMovimento >= :dtInicial "
                       "and dtMovimento < :dtFinalMaisUm"),
        p);
}

// Writes without `verifica` or a log entry. It updates the day's R2 row under its own key and
// inserts the row when nothing was updated, then writes the totalizers, so saving the same day
// again replaces the row rather than duplicating it.
void CadastroReducaoZ::gravaDaMemoria(const ReducaoZ &r, const QString &parametroEcf)
{
    m_db.transaction([&] {
        if (reescreveR2(r, {r.nrFabricacao.trimmed(), r.dtMovimento}) == 0)
            insereR2(r, parametroEcf);
        gravaTotalizadores(r);
    });
}

// `verifica` gets no original key, so any existing row for the printer's day refuses the insert.
void CadastroReducaoZ::inclui(const ReducaoZ &r)
{
    m_db.transaction([&] {
        if (const std::optional<QString> problema = verifica(r, std::nullopt))
            throw ErroMostrado(*problema);
        insereR2(r, QStringLiteral("0"));
        gravaTotalizadores(r);
        registra("Inclusão de Redução Z Orvel_Fiscal", r.nrFabricacao, r.crz);
    });
}

// The check, the rewrite, the totalizers and the log share one transaction, so a throw at any step
// leaves the old reduction whole.
void CadastroReducaoZ::altera(const ReducaoZ &r, const Chave &original)
{
    m_db.transaction([&] {
        if (const std::optional<QString> problema = verifica(r, original))
            throw ErroMostrado(*problema);
        const int alteradas = reescreveR2(r, original);
        // Zero rows rewritten is taken as the original having been deleted.
        if (alteradas == 0)
            throw ErroMostrado(QStringLiteral("A Redução Z do ECF %1 de %2 não existe mais: foi excluída por outro "
                                              "usuário.")
                                   .arg(original.nrFabricacao, textoData(original.dia)));
        // The totalizers go with the reduction to its new printer or day: the
        // grid holds every one the old day had.
        if (original.nrFabricacao != r.nrFabricacao || original.dia != r.dtMovimento)
            m_db.exec(QStringLiteral("delete from ReducaoZ_R3 where %1").arg(kDoDia),
                      doDia(original.nrFabricacao, original.dia));
        // When the key is unchanged, the totalizers are updated in place.
        gravaTotalizadores(r);
        registra("Alteração de Redução Z Orvel_Fiscal", r.nrFabricacao, r.crz);
    });
}

// Removes the day's header and totalizers; nothing checks that the day existed, the log entry is
// written anyway, and `crz` is used only for that entry.
void CadastroReducaoZ::exclui(const QString &nrFabricacao, const QDate &dia, const QString &crz)
{
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("delete from ReducaoZ_R2 where %1").arg(kDoDia), doDia(nrFabricacao, dia));
        m_db.exec(QStringLiteral("delete from ReducaoZ_R3 where %1").arg(kDoDia), doDia(nrFabricacao, dia));
        registra("Exclusão de Redução Z Orvel_Fiscal", nrFabricacao, crz);
    });
}

} // namespace orvel::cadastros
