#pragma once

#include <QString>
#include <optional>

namespace orvel {

// "ConfSQL.ini": section [BD], key Path, the connection string enciphered
// with CifraTexto. The file is written with owner-only permissions.
class ConfSql {
public:
    enum class Status { Ok, Missing, Unreadable, Corrupt };

    struct Result {
        Status status = Status::Missing;
        QString connectionString; // only when status is Ok
    };

    explicit ConfSql(QString fileName);

    static QString defaultFile();

    QString fileName() const { return m_fileName; }
    bool exists() const;
    Result read(const QString &key) const;
    // Returns false when the file could not be written; an earlier file is
    // then left as it was. A string the cipher cannot store is never written.
    bool write(const QString &connectionString, const QString &key) const;

    // The cipher keeps plain ASCII only: anything else would come back changed.
    static bool cifravel(const QString &connectionString);

private:
    QString m_fileName;
};

// The messages shown for the connection at start-up.
extern const char *const kMsgConfigureConexao;
extern const char *const kMsgErroArquivoInicializacao;
extern const char *const kMsgNaoConectou;
extern const char *const kMsgConexaoNaoCifravel;

} // namespace orvel
