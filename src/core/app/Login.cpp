/*
 * Authenticates a user by matching the name and the FormaSenha form of the typed password against
 * Senha joined to Permissao, then fills a Session with that user's rights rows and the settings
 * read from configuracao. The same password form also selects the rights rows, which is why
 * changePassword rewrites it in both tables inside one transaction. The other functions serve the
 * login window: the trade name, the user list, a count of active products lacking NCM with its
 * warning text, password-change messages and a strength label.
 */
#include "Login.h"

#include "fields/SenhaForma.h"
#include "db/Database.h"

#include <QSqlRecord>

namespace orvel {

namespace {

// Rows are matched on the name as typed and on the stored password form, the same pair tryLogin
// has just checked.
QList<RightsRow> loadRights(Database &db, const QString &userName, const QString &form)
{
    // Every row is kept: a user may hold rights on more than 500 options.
    Cursor q = db.cursor(QStringLiteral("select nrTag, dsIncluir, dsAlterar, dsExcluir, dsVisualizar, dsImprimir, "
                                          "dsBaixa from Permissao{nolock} where dsNome = :dsnome and dsSenha = "
                                          ":dsSenha"),
                           {{"dsnome", userName}, {"dsSenha", form}});
    QList<RightsRow> rows;
    while (q.next())
        rows.append({q.campo(0).toInt(), q.campo(1).toString(), q.campo(2).toString(), q.campo(3).toString(),
                     q.campo(4).toString(), q.campo(5).toString(), q.campo(6).toString()});
    return rows;
}

// Only the first row of configuracao is read; with no row the defaults of CompanySettings come
// back. The left() calls cut texts to fixed widths, so each one-letter flag keeps only its first
// character.
CompanySettings loadCompany(Database &db)
{
    Cursor q = db.cursor(QStringLiteral(
        "select dsDiasAtrazo, dsPorcDesconto, nrJurosDia, dsBloqEstqNegativo, dsBloqAtrazo, dsBloqLimite, "
        "dsChequeDev, dsImprimePedido, dsInscricao, dsCGC, dsRazaoSocial, nmEmpresa, dsUF, endServer, PROXY, "
        "USUARIOPROXY, SENHAPROXY, LogoMarca from configuracao{nolock}"));
    CompanySettings c;
    if (!q.next())
        return c;
    c.dsDiasAtrazo = q.campo(0).toInt();
    c.dsPorcDesconto = q.campo(1).toDouble();
    c.nrJurosDia = q.campo(2).toDouble();
    c.dsBloqEstqNegativo = q.campo(3).toString().left(1);
    c.dsBloqAtrazo = q.campo(4).toString().left(1);
    c.dsBloqLimite = q.campo(5).toString().left(1);
    c.dsChequeDev = q.campo(6).toString().left(1);
    c.dsImprimePedido = q.campo(7).toString().left(1);
    c.dsInscricao = q.campo(8).toString().left(20);
    c.dsCGC = q.campo(9).toString().left(20);
    c.dsRazaoSocial = q.campo(10).toString().left(40);
    c.nmEmpresa = q.campo(11).toString();
    c.dsUF = q.campo(12).toString().trimmed();
    c.endServer = q.campo(13).toString().left(50);
    c.PROXY = q.campo(14).toString();
    c.USUARIOPROXY = q.campo(15).toString();
    // Only the presence of a proxy password is recorded; its text goes no further than this line.
    c.hasProxyPassword = !q.campo(16).toString().isEmpty();
    c.LogoMarca = q.campo(17).toByteArray();
    return c;
}

} // namespace

std::optional<Session> tryLogin(Database &db, const QString &userName, const QString &typedPassword)
{
    // Computed once and used both for the check and for loading rights, so both queries use the
    // same stored form.
    const QString form = FormaSenha(typedPassword);
    Cursor q = db.cursor(QStringLiteral("select S.cdPessoa, S.dsNome from Senha S{nolock} inner join Permissao P{nolock} on "
                                          "S.dsNome = P.dsNome where P.dsNome = :dsnome and S.dsSenha = :dsSenha"),
                           {{"dsnome", userName}, {"dsSenha", form}});
    // No row means a wrong name, a wrong password, or a user with no Permissao row, since the
    // inner join needs one; the three cases are not told apart.
    if (!q.next())
        return std::nullopt;
    Session session;
    session.cdPessoa = q.campo(0).toInt();
    // The name as stored: "adm" typed on a case-insensitive server is the user ADM.
    session.userName = q.campo(1).toString().trimmed().left(15);
    // The cursor is closed before loadRights and loadCompany run their own queries on the same
    // connection.
    q.fecha();
    session.rights.replace(loadRights(db, userName, form));
    session.company = loadCompany(db);
    return session;
}

QString companyTradeName(Database &db)
{
    return db.scalar(QStringLiteral("select nmEmpresa from configuracao{nolock}")).toString();
}

QStringList userNames(Database &db)
{
    Cursor q = db.cursor(QStringLiteral("select dsNome from Senha{nolock} order by dsNome"));
    QStringList names;
    while (q.next())
        names << q.campo(0).toString();
    return names;
}

int productsWithoutNcm(Database &db)
{
    // coalesce(max(...), 0) turns an empty table or a null value into 0, so the count is skipped
    // in both cases.
    const int issuesNfe = db.scalar(QStringLiteral("select coalesce(max(campo_15), 0) from configuracao{nolock}")).toInt();
    if (issuesNfe <= 0)
        return 0;
    // A product counts when its type is '00', dsAtivo is anything but 'N' (null counts as active),
    // dsMercosul is null or empty, and the aliquotas row for its tax code has flag 'C'.
    return db.scalar(QStringLiteral("select count(*) from produto P{nolock} inner join aliquotas A{nolock} on "
                                    "A.dsCodTributacao = P.dsCodTributacao where P.dsTipo_Item = '00' and "
                                    "coalesce(P.dsAtivo, '') <> 'N' and coalesce(P.dsMercosul, '') = '' and "
                                    "A.dsFlag = 'C'"))
        .toInt();
}

QString productsWithoutNcmWarning(int count)
{
    // Lines are broken with a lone carriage return; for a count of 3 the text starts "Existe (m) 3
    // produto (s) ativo (s)".
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Existe (m) ") + QString::number(count)
        + QStringLiteral(" produto (s) ativo (s) com o campo NCM vazio ou inconsistente, logo, ") + cr
        + QStringLiteral("você terá problemas na hora de emitir as notas Fiscais Eletrônicas assim como nos ") + cr
        + QStringLiteral("arquivos exportados para o setor contábil da empresa. Exemplo: SPED e SINTEGRA") + cr + cr
        + QStringLiteral("Dica: Selecione o menu CADASTROS>VALIDAR CONTEÚDO DOS CADASTROS, e verifique possíveis "
                         "inconsistências!");
}

PasswordChange changePassword(Database &db, const QString &userName, const QString &current,
                              const QString &newPassword, const QString &confirmation)
{
    // The checks run in the enum's order and the first that fails is returned, so an empty user
    // name wins over every other problem.
    if (userName.isEmpty())
        return PasswordChange::NoUser;
    if (current.isEmpty())
        return PasswordChange::NoCurrent;
    if (newPassword.isEmpty())
        return PasswordChange::NoNew;
    if (confirmation.isEmpty())
        return PasswordChange::NoConfirmation;
    const QString newForm = FormaSenha(newPassword);
    // The two texts are compared after FormaSenha, not as typed.
    if (newForm != FormaSenha(confirmation))
        return PasswordChange::ConfirmationDiffers;
    const QString oldForm = FormaSenha(current);
    const SqlParams who{{"dsNome", userName}, {"dsSenhaAntiga", oldForm}};
    // A zero count for the name and old stored form gives CurrentWrong, and nothing is written.
    if (!db.scalar(QStringLiteral("select count(*) from Senha{nolock} where dsNome = :dsNome and dsSenha = "
                                  ":dsSenhaAntiga"),
                   who)
             .toInt())
        return PasswordChange::CurrentWrong;
    SqlParams params = who;
    params.insert(QStringLiteral("dsNovaSenha"), newForm);
    // Both updates run in one transaction and match on the old form, so Senha and the user's
    // Permissao rows both take the new form together, and loadRights keeps finding the rights at
    // the next login.
    db.transaction([&] {
        db.exec(QStringLiteral("update Senha set dsSenha = :dsNovaSenha where dsNome = :dsNome and dsSenha = "
                               ":dsSenhaAntiga"),
                params);
        db.exec(QStringLiteral("update Permissao set dsSenha = :dsNovaSenha where dsNome = :dsNome and dsSenha = "
                               ":dsSenhaAntiga"),
                params);
    });
    return PasswordChange::Changed;
}

QString passwordChangeMessage(PasswordChange result)
{
    // Changed maps to an empty string; the return after the switch covers a value outside the
    // enum.
    switch (result) {
    case PasswordChange::Changed:
        return {};
    case PasswordChange::NoUser:
        return QStringLiteral("Selecione um usuário!");
    case PasswordChange::NoCurrent:
        return QStringLiteral("Digite a senha atual!");
    case PasswordChange::NoNew:
        return QStringLiteral("Digite a nova senha!");
    case PasswordChange::NoConfirmation:
        return QStringLiteral("Digite novamente a nova senha!");
    case PasswordChange::ConfirmationDiffers:
        return QStringLiteral("A nova senha difere da confirmação da senha ou não é uma senha válida!");
    case PasswordChange::CurrentWrong:
        return QStringLiteral("A senha atual está incorreta!");
    }
    return {};
}

QString passwordStrength(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (text.size() <= 4)
        return QStringLiteral("Fraca");
    // Each character sets exactly one flag: digits for a digit, others for anything else. Traced:
    // "abc12" has five characters and both flags, so Forte; "abcdef" has no digit, so Média;
    // "12345" has only digits, so Média; "ab1" has three characters, so Fraca.
    bool digits = false, others = false;
    for (const QChar c : text)
        (c.isDigit() ? digits : others) = true;
    return digits && others ? QStringLiteral("Forte") : QStringLiteral("Média");
}

} // namespace orvel
