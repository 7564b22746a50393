// The honest floor of a generation: replays the reads a generation recorded
// (ORVEL_RECORD_EXEC) through the same driver and only steps their rows,
// reading each value once as the driver gives it, with no conversion to text.
// With --sqlite3 it also writes the same reads as a script for the sqlite3
// shell, so the engine's own scan of them can be timed beside it.
//
//   orvel-bench-leitura GRAVACAO CONEXAO [--sqlite3 SCRIPT]
//
// CONEXAO is a connection string as ConfSQL.ini keeps it
// ("Provider=SQLite;Data Source=x.db" or "Driver={SQLite3};Database=x.db;").

#include "db/Database.h"
#include "db/StatementFileRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <cstdio>

using namespace orvel;

namespace {

struct Leitura {
    QString sql;
    SqlParams params;
};

// A statement the reads need run before them: what fills the session's own
// tables (a generation writes nothing else that it reads back).
bool preparaTabelaDaSessao(const QJsonObject &linha)
{
    return !linha.value(QStringLiteral("linhas")).toBool()
        && linha.value(QStringLiteral("sql")).toString().contains(QStringLiteral("temp."));
}

QList<Leitura> leGravacao(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("gravação ilegível: " + arquivo.toStdString());
    QList<Leitura> leituras;
    while (!f.atEnd()) {
        const QJsonObject linha = QJsonDocument::fromJson(f.readLine()).object();
        if (!linha.value(QStringLiteral("linhas")).toBool() && !preparaTabelaDaSessao(linha))
            continue;
        Leitura l{linha.value(QStringLiteral("sql")).toString(), {}};
        const QJsonObject params = linha.value(QStringLiteral("params")).toObject();
        for (auto it = params.begin(); it != params.end(); ++it)
            l.params.insert(it.key(), ExecutionFileRecorder::valorLido(it.value().toArray()));
        leituras << l;
    }
    return leituras;
}

// Rows stepped and values read; the values are only touched, never converted
// (a statement without rows just runs).
qint64 passaPelasLinhas(QSqlDatabase db, const Leitura &l, qint64 &valores)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(l.sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    qint64 linhas = 0;
    if (!q.isSelect())
        return 0;
    const int colunas = q.record().count();
    while (q.next()) {
        ++linhas;
        for (int i = 0; i < colunas; ++i)
            valores += q.value(i).isNull() ? 0 : 1;
    }
    return linhas;
}

QString literalSqlite(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    default:
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

void escreveScriptSqlite3(const QList<Leitura> &leituras, const QString &arquivo, const QString &extensao)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("não foi possível gravar " + arquivo.toStdString());
    QTextStream out(&f);
    out << ".load " << extensao << "\n.mode list\n.output /dev/null\n";
    for (const Leitura &l : leituras) {
        out << ".parameter clear\n";
        for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
            out << ".parameter set :" << it.key() << " \"" << literalSqlite(it.value()) << "\"\n";
        out << QString(l.sql).replace(u'\n', u' ') << ";\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: orvel-bench-leitura GRAVACAO CONEXAO [--sqlite3 SCRIPT]\n");
        return 2;
    }
    try {
        const QList<Leitura> leituras = leGravacao(args.at(1));
        const int script = args.indexOf(QStringLiteral("--sqlite3"));
        if (script > 0 && script + 1 < args.size())
            escreveScriptSqlite3(leituras, args.at(script + 1),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/liborveltsql"));
        std::unique_ptr<Database> db = Database::open(args.at(2), QStringLiteral("leitura"));
        qint64 linhas = 0, valores = 0;
        for (const Leitura &l : leituras)
            linhas += passaPelasLinhas(db->handle(), l, valores);
        std::printf("%lld leituras, %lld linhas, %lld valores\n", qint64(leituras.size()), linhas, valores);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "falhou: %s\n", e.what());
        return 1;
    }
    return 0;
}
