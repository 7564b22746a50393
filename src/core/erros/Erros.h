#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace orvel {

// A failure whose message is already what the user must read (a file that
// cannot be saved, a parameter no run may start with): shown as it stands.
class ErroMostrado : public std::runtime_error {
public:
    explicit ErroMostrado(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A file that could not be written, flushed or committed.
class FileError : public ErroMostrado {
public:
    using ErroMostrado::ErroMostrado;
};

// A parameter no generation may start with.
class ParametroInvalido : public ErroMostrado {
public:
    using ErroMostrado::ErroMostrado;
};

// An unexpected failure whose detail the user reads after the general
// introduction (kMsgOcorreuErro): a database or a value that failed. Each
// layer that throws one says in `detalhe()` what happened.
class ErroComDetalhe : public std::runtime_error {
public:
    explicit ErroComDetalhe(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
    virtual QString detalhe() const { return m_message; }

private:
    QString m_message;
};

// The user stopped the work (a generation, a merge, a report).
class Cancelamento : public std::runtime_error {
public:
    Cancelamento() : std::runtime_error("cancelado pelo usuário") {}
};

// The general text that introduces an unexpected failure.
extern const char *const kMsgOcorreuErro;

// The one Portuguese message, for the windows and the command line alike, of
// any failure: database, file, validation, cancel, memory or any other
// exception.
QString mensagemDeErro(std::exception_ptr erro);

} // namespace orvel
