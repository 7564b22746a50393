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

// The general text that introduces an unexpected failure.
extern const char *const kMsgOcorreuErro;

// A database engine's message as the user reads it: for a damaged file, a
// failing or a full disk, what happened in Portuguese comes first, then the
// engine's own text.
QString mensagemDoBanco(const QString &texto);

// The one Portuguese message, for the windows and the command line alike, of
// any failure: database, file, validation, cancel, memory or any other
// exception.
QString mensagemDeErro(std::exception_ptr erro);

} // namespace orvel
