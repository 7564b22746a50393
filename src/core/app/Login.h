#pragma once

#include "Session.h"

#include <optional>

namespace orvel {

class Database;

// Checks a user name and typed password against `Senha` and `Permissao`.
// A user without any rights row cannot log in. Returns the new session, or
// nothing when access is denied.
std::optional<Session> tryLogin(Database &db, const QString &userName, const QString &typedPassword);

// The company's trade name shown on the login window.
QString companyTradeName(Database &db);

// User names for the login window's list.
QStringList userNames(Database &db);

// Active goods for resale, taxed, with an empty NCM, when the company issues
// NF-e (configuracao.campo_15 > 0); 0 otherwise.
int productsWithoutNcm(Database &db);
QString productsWithoutNcmWarning(int count);

// Password change, checks in order. On success `Senha` and the user's
// `Permissao` rows take the new stored form in one transaction, so the
// rights (selected by name and password form) follow the password.
enum class PasswordChange {
    Changed, NoUser, NoCurrent, NoNew, NoConfirmation, ConfirmationDiffers, CurrentWrong
};
PasswordChange changePassword(Database &db, const QString &userName, const QString &current,
                              const QString &newPassword, const QString &confirmation);
QString passwordChangeMessage(PasswordChange result);

// "" for an empty text, "Fraca" up to four characters, "Forte" above four
// when digits are mixed with other characters, "Média" otherwise.
QString passwordStrength(const QString &text);

} // namespace orvel
