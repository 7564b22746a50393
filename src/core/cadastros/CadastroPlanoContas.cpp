/*
 * Keeps the chart of accounts in `tb_Registro0500SPED` and the CFOPs linked to each account in
 * `ContaContabilCFOP`. Reads go through cursors with bound parameters. Each write method
 * (`inclui`, `altera`, `exclui`) opens one transaction and runs `verifica` or its own check first.
 * It then writes the account row (saves also replace its links through `gravaCfops`) and ends with
 * `registra`, so a throw at any step leaves no row, link or log entry behind. `contaDoCfop` serves
 * both the window and `verifica`'s rule that a CFOP belongs to one account only.
 */
#include "CadastroPlanoContas.h"

#include "app/EventLog.h"
#include "db/ChaveInserida.h"
#include "erros/Erros.h"
#include "fields/Texto.h"

namespace orvel::cadastros {

// Kept as UTF-8 byte strings with external linkage so the header can declare them; `mensagem`
// turns them into QString where this file returns or throws them.
const char *const kMsgContaCamposObrigatorios = "Você não preencheu todos os campos obrigatórios.";
const char *const kMsgContaDuplicada = "Esta conta já esta cadastrada com outro CFOP.";
const char *const kMsgContaComCfops =
    "Você não pode excluir essa conta! Há CFOPs ligados a ela: retire-os da conta antes de excluí-la.";
const char *const kMsgCfopNaoEncontrado = "CFOP não encontrado.";
const char *const kMsgCfopInvalido =
    "CFOP inválido. Selecione um CFOP válido e clique novamente no botão para adicionar.";

namespace {

// The option under which the event log files the chart's changes.
const QString kOpcaoLog = QStringLiteral("7");

// The columns every select of `lista` reads; `lista` looks each one up by name afterwards, so
// their order here does not matter to it.
const QString kColunas = QStringLiteral(
    "id, dtInclusao, Codigo, dsNome, dsTipo, dsNatureza, Nivel, dsContaRelacionada, CnpjEstabelecimento");

// Decodes one of the UTF-8 message constants for a check's result or an ErroMostrado.
QString mensagem(const char *texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

// The filter names in the same order as the values of `FiltroConta`.
QStringList tiposDeFiltroConta()
{
    return {QStringLiteral("Todos"), QStringLiteral("Codigo"), QStringLiteral("Nome"),
            QStringLiteral("Conta Relacionada")};
}

// Each item starts with the two-digit code that `verifica` accepts, followed by its label.
QStringList naturezasDeConta()
{
    return {QStringLiteral("01 - Contas de ativo"),      QStringLiteral("02 - Contas de passivo "),
            QStringLiteral("03 - Patrimônio líquido"),   QStringLiteral("04 - Contas de resultado"),
            QStringLiteral("05 - Contas de compensação"), QStringLiteral("09 - Outras")};
}

// Each item starts with the one-letter type `verifica` accepts, "A" or "S".
QStringList tiposDeConta()
{
    return {QStringLiteral("A - Analítica (Conta)"), QStringLiteral("S - Sintética (Grupo de contas)")};
}

QList<ContaContabil> CadastroPlanoContas::lista(FiltroConta filtro, const QString &texto)
{
    QString sql = QStringLiteral("select %1 from tb_Registro0500SPED{nolock}").arg(kColunas);
    SqlParams params;
    // Appends the where and order clauses for one column; the column name is always a literal from
    // the switch below, and only the user's text is bound.
    const auto comeca = [&](const char *coluna) {
        sql += QStringLiteral(" where %1 like :texto order by %1").arg(QLatin1String(coluna));
        params.insert(QStringLiteral("texto"), texto.trimmed().left(40) + u'%');
    };
    switch (filtro) {
    case FiltroConta::Todos:
        sql += QStringLiteral(" order by Nivel, id");
        break;
    case FiltroConta::Codigo:
        comeca("Codigo");
        break;
    case FiltroConta::Nome:
        comeca("dsNome");
        break;
    case FiltroConta::ContaRelacionada:
        comeca("dsContaRelacionada");
        break;
    }
    QList<ContaContabil> contas;
    // Column indexes are looked up by name once, before the loop, and each row is then read by
    // index.
    Cursor c = m_db.cursor(sql, params);
    const int id = c.coluna(QStringLiteral("id")), data = c.coluna(QStringLiteral("dtInclusao")),
              codigo = c.coluna(QStringLiteral("Codigo")), nome = c.coluna(QStringLiteral("dsNome")),
              tipo = c.coluna(QStringLiteral("dsTipo")), natureza = c.coluna(QStringLiteral("dsNatureza")),
              nivel = c.coluna(QStringLiteral("Nivel")), relacionada = c.coluna(QStringLiteral("dsContaRelacionada")),
              cnpj = c.coluna(QStringLiteral("CnpjEstabelecimento"));
    while (c.next()) {
        ContaContabil conta;
        conta.id = c.inteiro(id);
        conta.dtInclusao = c.data(data);
        conta.codigo = c.texto(codigo);
        conta.nome = c.texto(nome);
        conta.tipo = c.texto(tipo);
        conta.natureza = c.texto(natureza);
        conta.nivel = c.texto(nivel);
        conta.contaRelacionada = c.texto(relacionada);
        conta.cnpjEstabelecimento = c.texto(cnpj);
        contas.append(conta);
    }
    return contas;
}

// A left join: a link whose CFOP is missing from the `CFOP` table is still listed, with whatever
// the cursor reads from the null description.
QList<CfopDaConta> CadastroPlanoContas::cfopsDaConta(qint64 id)
{
    QList<CfopDaConta> cfops;
    Cursor c = m_db.cursor(QStringLiteral("select L.id_CFOP, C.dsCFOP from ContaContabilCFOP L{nolock} left join CFOP "
                                          "C{nolock} on C.cdCFOP = L.id_CFOP where L.id_ContaContabil = :id"),
                           {{QStringLiteral("id"), id}});
    while (c.next())
        cfops.append({c.texto(0), c.texto(1)});
    return cfops;
}

// The code is trimmed before binding, so " 5102 " and "5102" find the same CFOP; only the first
// matching row is read.
std::optional<QString> CadastroPlanoContas::descricaoCfop(const QString &cfop)
{
    Cursor c = m_db.cursor(QStringLiteral("select dsCFOP from CFOP{nolock} where cdCFOP = :CFOP"),
                           {{QStringLiteral("CFOP"), cfop.trimmed()}});
    if (!c.next())
        return std::nullopt;
    const QString descricao = c.texto(0);
    c.fecha();
    return descricao;
}

// Gives the related-account text of the first other account found holding the CFOP; with no order
// clause, which one is unspecified when several do. A holder whose related account is empty still
// yields a value, the empty text. With `excetoConta` 0, every account is searched.
std::optional<QString> CadastroPlanoContas::contaDoCfop(const QString &cfop, qint64 excetoConta)
{
    Cursor c = m_db.cursor(QStringLiteral("select R.dsContaRelacionada from ContaContabilCFOP L{nolock} inner join "
                                          "tb_Registro0500SPED R{nolock} on R.id = L.id_ContaContabil where "
                                          "L.id_CFOP = :cfop and R.id <> :exceto"),
                           {{QStringLiteral("cfop"), cfop.trimmed()}, {QStringLiteral("exceto"), excetoConta}});
    if (!c.next())
        return std::nullopt;
    const QString conta = c.texto(0);
    c.fecha();
    return conta;
}

// Stops at the first failure, in this order: required fields (code, level and name trimmed; type
// and nature tested as given), then the type, the nature, a duplicate code, and a CFOP held by
// another account.
std::optional<QString> CadastroPlanoContas::verifica(const ContaContabil &conta, bool nova)
{
    if (conta.codigo.trimmed().isEmpty() || conta.nivel.trimmed().isEmpty() || conta.nome.trimmed().isEmpty()
        || conta.tipo.isEmpty() || conta.natureza.isEmpty() || (nova && conta.cfops.isEmpty()))
        return mensagem(kMsgContaCamposObrigatorios);
    if (conta.tipo != u"A" && conta.tipo != u"S")
        return QStringLiteral("Tipo de conta inválido: %1.").arg(conta.tipo);
    if (!QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                      QStringLiteral("05"), QStringLiteral("09")})
             .contains(conta.natureza))
        return QStringLiteral("Natureza de conta inválida: %1.").arg(conta.natureza);
    // The code is the account's identity in the file (COD_CTA): two accounts
    // with one code would make every item's account ambiguous.
    const int mesmoCodigo =
        m_db.scalar(QStringLiteral("select count(*) from tb_Registro0500SPED{nolock} where Codigo = :codigo and id "
                                   "<> :id"),
                    {{QStringLiteral("codigo"), conta.codigo.trimmed()}, {QStringLiteral("id"), nova ? 0 : conta.id}})
            .toInt();
    // For a new account, 0 is bound as the id to leave out, so the count covers every row with
    // this code; for a change, the account's own row is left out.
    if (mesmoCodigo > 0)
        return mensagem(kMsgContaDuplicada);
    // Stops at the first CFOP another account holds; the message names that account by its
    // related-account text.
    for (const CfopDaConta &c : conta.cfops)
        if (const std::optional<QString> outra = contaDoCfop(c.cfop, nova ? 0 : conta.id))
            return QStringLiteral("Esse CFOP já está acossiado a conta: ") + *outra;
    return std::nullopt;
}

// The values both the insert and the update bind: name upper-cased and cut to 60 characters,
// related account cut to 60, code and level only trimmed, CNPJ reduced to digits. For example, "
// caixa geral " is stored as "CAIXA GERAL".
SqlParams CadastroPlanoContas::parametros(const ContaContabil &conta) const
{
    return {{QStringLiteral("dtInclusao"), m_db.bindable(conta.dtInclusao)},
            {QStringLiteral("Codigo"), conta.codigo.trimmed()},
            {QStringLiteral("dsNome"), conta.nome.trimmed().toUpper().left(60)},
            {QStringLiteral("dsTipo"), conta.tipo},
            {QStringLiteral("dsNatureza"), conta.natureza},
            {QStringLiteral("Nivel"), conta.nivel.trimmed()},
            {QStringLiteral("dsContaRelacionada"), conta.contaRelacionada.trimmed().left(60)},
            {QStringLiteral("CnpjEstabelecimento"), SomenteNumeros(conta.cnpjEstabelecimento)}};
}

// Replaces the account's links wholesale: deletes every link of the account, then inserts each
// CFOP of the list, trimmed. An empty list leaves the account with no links, which is what lets
// `exclui` go ahead afterwards.
void CadastroPlanoContas::gravaCfops(qint64 id, const QList<CfopDaConta> &cfops)
{
    m_db.exec(QStringLiteral("delete from ContaContabilCFOP where id_ContaContabil = :id"), {{QStringLiteral("id"), id}});
    for (const CfopDaConta &c : cfops)
        m_db.exec(QStringLiteral("insert into ContaContabilCFOP (id_ContaContabil, id_CFOP) values (:id_ContaContabil, "
                                 ":id_CFOP)"),
                  {{QStringLiteral("id_ContaContabil"), id}, {QStringLiteral("id_CFOP"), c.cfop.trimmed()}});
}

// Stamps the entry with the database's date and time rather than the machine's, filed under
// `kOpcaoLog` with the user given at construction.
void CadastroPlanoContas::registra(const char *evento, const QString &contaRelacionada)
{
    SalvaLogEventos(m_db, QString::fromUtf8(evento), pegaDataBanco(m_db), pegaHoraBanco(m_db), contaRelacionada,
                    QString(), 0, m_cdUsuario, kOpcaoLog);
}

// `verifica` runs inside the transaction, so its checks and the writes see one state. A throw from
// the check, the insert, the links or the log undoes every step, and no key is returned.
qint64 CadastroPlanoContas::inclui(const ContaContabil &conta)
{
    qint64 id = 0;
    m_db.transaction([&] {
        if (const std::optional<QString> problema = verifica(conta, true))
            throw ErroMostrado(*problema);
        // The key read back from the insert ties the CFOP links to the new row.
        id = insereLendoChave(m_db,
                              QStringLiteral("insert into tb_Registro0500SPED (dtInclusao, Codigo, dsNome, dsTipo, "
                                             "dsNatureza, Nivel, dsContaRelacionada, CnpjEstabelecimento) "
                                             "{returning(id)}values (:dtInclusao, :Codigo, :dsNome, :dsTipo, "
                                             ":dsNatureza, :Nivel, :dsContaRelacionada, :CnpjEstabelecimento)"),
                              parametros(conta));
        gravaCfops(id, conta.cfops);
        registra("Inclusão de conta contábil", conta.contaRelacionada);
    });
    return id;
}

// Unlike `inclui`, a changed account may arrive with no CFOPs; `gravaCfops` then deletes all of
// its links.
void CadastroPlanoContas::altera(const ContaContabil &conta)
{
    m_db.transaction([&] {
        if (const std::optional<QString> problema = verifica(conta, false))
            throw ErroMostrado(*problema);
        SqlParams params = parametros(conta);
        params.insert(QStringLiteral("id"), conta.id);
        const int alteradas = m_db.exec(
            QStringLiteral("update tb_Registro0500SPED set dtInclusao = :dtInclusao, Codigo = :Codigo, dsNome = "
                           ":dsNome, dsTipo = :dsTipo, dsNatureza = :dsNatureza, Nivel = :Nivel, dsContaRelacionada "
                           "= :dsContaRelacionada, CnpjEstabelecimento = :CnpjEstabelecimento where id = :id"),
            params);
        // Zero rows updated is taken as the account having been deleted; throwing here keeps links
        // and a log entry from being written for it.
        if (alteradas == 0)
            throw ErroMostrado(QStringLiteral("A conta %1 não existe mais: foi excluída por outro usuário.")
                                   .arg(conta.codigo));
        gravaCfops(conta.id, conta.cfops);
        registra("Alteração de conta contábil", conta.contaRelacionada);
    });
}

void CadastroPlanoContas::exclui(qint64 id)
{
    m_db.transaction([&] {
        // SQLite keeps foreign keys off: the database would not refuse.
        if (m_db.scalar(QStringLiteral("select count(*) from ContaContabilCFOP where id_ContaContabil = :id"),
                        {{QStringLiteral("id"), id}})
                .toInt()
            > 0)
            throw ErroMostrado(mensagem(kMsgContaComCfops));
        // Read before the delete so the log entry can still name the account; when no row has the
        // id, the delete removes nothing and the entry is still written.
        const QString relacionada =
            m_db.scalar(QStringLiteral("select dsContaRelacionada from tb_Registro0500SPED where id = :id"),
                        {{QStringLiteral("id"), id}})
                .toString()
                .trimmed();
        m_db.exec(QStringLiteral("delete from tb_Registro0500SPED where id = :IDENTIFICADOR"),
                  {{QStringLiteral("IDENTIFICADOR"), id}});
        registra("Exclusaão de Conta Contábil no Orvel Fiscal", relacionada);
    });
}

} // namespace orvel::cadastros
