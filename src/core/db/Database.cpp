/*
 * Wraps one named Qt SQL connection: Database opens it from a connection string, expands each
 * statement for its dialect, binds parameters and runs statements, transactions and scripts, while
 * Cursor walks the rows of one query and converts fields to text, integers, Valor amounts and
 * dates. Only one Cursor may be reading at a time: cursor() stores its id in m_cursorAberto, other
 * statements first call exigeLivre, and the Cursor clears the id when it reaches the end, is
 * closed or is destroyed. Failures from either driver surface as DatabaseError, with SQLite's
 * usual messages put into Portuguese.
 */
#include "Database.h"

#include "SqliteFunctions.h"
#include "StatementFileRecorder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

namespace orvel {

namespace {

// The embedded engine speaks English; its usual messages reach the clerk in
// Portuguese. SQL Server's own messages come in the server's language.
QString emPortugues(const QString &text)
{
    // Patterns are tried in order and the first match wins; one with a capture puts the name into
    // its message, e.g. "no such table: Produtos" gives "A tabela Produtos não existe no banco de
    // dados.".
    static const QList<QPair<QRegularExpression, QString>> known = {
        {QRegularExpression(QStringLiteral("no such table: ([\\w.#]+)")),
         QStringLiteral("A tabela %1 não existe no banco de dados.")},
        {QRegularExpression(QStringLiteral("no such column: ([\\w.#]+)")),
         QStringLiteral("A coluna %1 não existe no banco de dados.")},
        {QRegularExpression(QStringLiteral("file is not a database")),
         QStringLiteral("O arquivo não é um banco de dados.")},
        {QRegularExpression(QStringLiteral("database or disk is full")),
         QStringLiteral("O disco do banco de dados está cheio.")},
        {QRegularExpression(QStringLiteral("database is locked")),
         QStringLiteral("O banco de dados está bloqueado por outro programa.")},
        {QRegularExpression(QStringLiteral("unable to open database file")),
         QStringLiteral("Não foi possível abrir o arquivo do banco de dados.")},
        {QRegularExpression(QStringLiteral("attempt to write a readonly database")),
         QStringLiteral("O banco de dados está somente para leitura.")},
    };
    for (const auto &[pattern, message] : known) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            return match.lastCapturedIndex() > 0 ? message.arg(match.captured(1)) : message;
    }
    // Text matching no pattern passes through unchanged.
    return text;
}

QString errorText(const QSqlError &error)
{
    // The engine's own text is preferred to the driver's; when both are blank a generic Portuguese
    // text is used.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("erro desconhecido do banco de dados");
    return emPortugues(text);
}

void openOrThrow(QSqlDatabase &db)
{
    if (!db.open()) {
        // Never echo the connection string: it may carry the password.
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível conectar com o banco de dados: ") + text);
    }
}

} // namespace

Database::Database(const QString &name, Dialect dialect) : m_name(name), m_expander(dialect) {}

Database::~Database()
{
    {
        // The QSqlDatabase copy lives in its own block so it is destroyed before removeDatabase,
        // which expects no copy of the connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<Database> Database::open(const QString &connectionString, const QString &name)
{
    return openConnection(connectionString, name, false);
}

std::unique_ptr<Database> Database::openConnection(const QString &connectionString, const QString &name,
                                                   bool criarSqlite)
{
    ConnectionTarget target = parseConnectionString(connectionString);
    if (target.driver == u"QODBC" && target.dialect == Dialect::Sqlite)
        target.databaseName = withSqliteExtension(target.databaseName);
    if (!QSqlDatabase::isDriverAvailable(target.driver))
        throw DatabaseError(QStringLiteral("O driver %1 do Qt não está instalado.").arg(target.driver));
    // SQLite would quietly create an empty database under a mistyped name.
    if (target.driver == u"QSQLITE" && !criarSqlite && !QFileInfo(target.databaseName).isFile())
        throw DatabaseError(QStringLiteral("O arquivo do banco de dados não foi encontrado: %1").arg(target.databaseName));

    std::unique_ptr<Database> database(new Database(name, target.dialect));
    // Kept so openAnother can open a second connection with the same string.
    database->m_connectionString = connectionString;
    QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, name);
    db.setDatabaseName(target.databaseName);
    if (target.driver == u"QODBC")
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
    openOrThrow(db);
    if (target.driver == u"QSQLITE") {
        registerSqliteFunctions(db);
        // Opening never reads the file; a file that is not a database only
        // shows itself on the first statement.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            const QString detail = errorText(probe.lastError());
            // Tested on the engine's raw text, since errorText has already put it into Portuguese.
            if (probe.lastError().databaseText().contains(QStringLiteral("not a database")))
                throw DatabaseError(QStringLiteral("O arquivo %1 não é um banco de dados.").arg(target.databaseName));
            throw DatabaseError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(target.databaseName, detail));
        }
    }
    database->setRecorder(recorderFromEnvironment());
    return database;
}

std::unique_ptr<Database> Database::openAnother(const QString &name) const
{
    return open(m_connectionString, name);
}

std::unique_ptr<Database> Database::openSqliteFile(const QString &file, const QString &name)
{
    return open(sqliteConnectionString(file), name);
}

std::unique_ptr<Database> Database::createSqliteFile(const QString &file, const QString &name)
{
    return openConnection(sqliteConnectionString(file), name, true);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QVariant Database::bindable(const QVariant &value) const
{
    if (dialect() != Dialect::Sqlite)
        return value;
    // SQLite keeps dates as text; bind the same text form the data is stored in
    // (Qt would write "T" between date and time).
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

void Database::exigeLivre() const
{
    // Zero means no cursor is reading; any other value is the id of the Cursor still open.
    if (m_cursorAberto != 0)
        throw DatabaseError(QStringLiteral("Há uma leitura em andamento nesta conexão: outra instrução só pode ser "
                                           "executada depois que ela for lida até o fim."));
}

void Database::aplicaTempoLimite(QSqlQuery &q) const
{
    // Applies only with a positive time-out on an ODBC connection whose query has a result object;
    // otherwise the driver's default stands.
    if (m_tempoLimite <= 0 || handle().driverName() != u"QODBC" || !q.result())
        return;
    // QODBC hands out its statement handle once the statement is prepared;
    // the time-out is set on it before it executes.
    const QVariant stmt = q.result()->handle();
    if (!stmt.isValid() || !stmt.constData())
        return;
    // The handle QVariant holds an ODBC SQLHANDLE, read straight from the variant's storage.
    SQLHANDLE hStmt = *static_cast<const SQLHANDLE *>(stmt.constData());
    if (hStmt)
        SQLSetStmtAttr(hStmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_tempoLimite)), 0);
}

QSqlQuery Database::prepared(const QString &sql)
{
    // Refuses to prepare while a Cursor is still reading on this connection.
    exigeLivre();
    const QString text = m_expander.expand(sql);
    // The statement run is expanded for this connection's dialect, but the recorder gets the SQL
    // Server form of the same text.
    if (m_recorder)
        m_recorder->record(m_sqlServerForm.expand(sql));
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    // Decimals come as their exact text from QODBC; Valor reads them.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(text))
        throw DatabaseError(errorText(q.lastError()));
    aplicaTempoLimite(q);
    return q;
}

PreparedStatement Database::prepare(const QString &sql)
{
    return PreparedStatement(*this, prepared(sql));
}

void PreparedStatement::bind(const QString &name, const QVariant &value)
{
    // Names are given without the colon, which is added here; bindable turns dates into SQLite's
    // text form.
    m_query.bindValue(u':' + name, m_db->bindable(value));
}

void PreparedStatement::bind(int posicao, const QVariant &value)
{
    m_query.bindValue(posicao, m_db->bindable(value));
}

void PreparedStatement::exec()
{
    // finish keeps the statement prepared and its bindings, so exec may be called again after new
    // bind calls.
    m_db->exigeLivre();
    ++m_db->m_instrucoes;
    if (!m_query.exec())
        throw DatabaseError(errorText(m_query.lastError()));
    m_query.finish();
}

QSqlQuery Database::prepareAndRun(const QString &sql, const SqlParams &params, bool returnsRows)
{
    QSqlQuery q = prepared(sql);
    // Values are converted first so the recorder sees exactly what is bound.
    SqlParams bound;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bound.insert(it.key(), bindable(it.value()));
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (m_recorder)
        m_recorder->executed(m_expander.expand(sql), bound, returnsRows);
    ++m_instrucoes;
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    // The query comes back still active: exec() finishes it, cursor() hands it to a Cursor.
    return q;
}

Cursor Database::cursor(const QString &sql, const SqlParams &params)
{
    QSqlQuery q = prepareAndRun(sql, params, true);
    // Each cursor gets a new id, and libera clears the mark only while it still holds that id.
    m_cursorAberto = ++m_ultimoCursor;
    return Cursor(*this, std::move(q), m_cursorAberto);
}

int Database::exec(const QString &sql, const SqlParams &params)
{
    QSqlQuery q = prepareAndRun(sql, params, false);
    // The count is read before finish releases the statement.
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariant Database::scalar(const QString &sql, const SqlParams &params)
{
    Cursor c = cursor(sql, params);
    // Only the first row is read; the Cursor's destructor then releases the statement and the
    // mark. No row gives an invalid QVariant.
    return c.next() ? c.campo(0) : QVariant();
}

void Database::execDirect(const QString &sql)
{
    // Runs the expanded text directly, with no preparation or parameters, and no time-out set by
    // aplicaTempoLimite.
    exigeLivre();
    const QString text = m_expander.expand(sql);
    if (m_recorder) {
        m_recorder->record(m_sqlServerForm.expand(sql));
        m_recorder->executed(text, {}, false);
    }
    ++m_instrucoes;
    QSqlQuery q(handle());
    if (!q.exec(text))
        throw DatabaseError(errorText(q.lastError()));
}

// Splits the script into statements at lines ending in ';', drops blank lines and lines starting
// with "--", and still runs a last statement without ';'. These statements are not expanded,
// recorded or counted.
void Database::execScript(const QString &script)
{
    exigeLivre();
    QString statement;
    const QStringList lines = script.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // Only whole lines are tested, so a ';' inside a line or a "--" after code neither splits
        // nor strips anything.
        if (trimmed.startsWith(QStringLiteral("--")) || trimmed.isEmpty())
            continue;
        statement += line + u'\n';
        if (trimmed.endsWith(u';')) {
            QSqlQuery q(handle());
            if (!q.exec(statement))
                throw DatabaseError(errorText(q.lastError()));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty()) {
        QSqlQuery q(handle());
        if (!q.exec(statement))
            throw DatabaseError(errorText(q.lastError()));
    }
}

void Database::transaction(const std::function<void()> &fn)
{
    // A nested call joins the outer transaction; an exception from it propagates and rolls back
    // the outermost one.
    if (m_transactionDepth > 0) {
        fn();
        return;
    }
    exigeLivre();
    QSqlDatabase db = handle();
    if (!db.transaction())
        throw DatabaseError(errorText(db.lastError()));
    m_transactionDepth = 1;
    try {
        fn();
    } catch (...) {
        // The depth is reset before rolling back, so a later call starts a new transaction even
        // when the rollback fails.
        m_transactionDepth = 0;
        db.rollback();
        throw;
    }
    m_transactionDepth = 0;
    if (!db.commit()) {
        // The commit's error text is read before rollback can replace lastError.
        const QString text = errorText(db.lastError());
        db.rollback();
        throw DatabaseError(text);
    }
}

Cursor::Cursor(Database &db, QSqlQuery query, quint64 id) : m_db(&db), m_query(std::move(query)), m_id(id) {}

// The source is left with no connection and id 0, so its destructor releases nothing.
Cursor::Cursor(Cursor &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_query(std::move(other.m_query)), m_id(std::exchange(other.m_id, 0)),
      m_fimLimpo(other.m_fimLimpo)
{
}

Cursor &Cursor::operator=(Cursor &&other) noexcept
{
    if (this != &other) {
        // The target first releases its own query and mark.
        libera();
        m_db = std::exchange(other.m_db, nullptr);
        m_query = std::move(other.m_query);
        m_id = std::exchange(other.m_id, 0);
        m_fimLimpo = other.m_fimLimpo;
    }
    return *this;
}

Cursor::~Cursor()
{
    libera();
}

void Cursor::libera()
{
    if (!m_db)
        return;
    // finish frees the driver's statement; the mark is cleared only if this Cursor still holds it.
    m_query.finish();
    if (m_db->m_cursorAberto == m_id)
        m_db->m_cursorAberto = 0;
    m_db = nullptr;
}

void Cursor::fecha()
{
    libera();
}

bool Cursor::next()
{
    // A released Cursor reports no more rows.
    if (!m_db)
        return false;
    if (m_query.next())
        return true;
    // A fetch that stops on an error is not the end of the rows.
    bool falhou = m_query.lastError().isValid();
    // With m_fimLimpo set, any further result sets are read to their end, so an error they carry
    // is raised here.
    while (!falhou && m_fimLimpo && m_query.nextResult())
        while (m_query.next()) {
        }
    falhou = falhou || m_query.lastError().isValid();
    if (falhou) {
        const QString text = errorText(m_query.lastError());
        libera();
        throw DatabaseError(text);
    }
    // Reaching the end releases the statement and the mark, leaving the connection free for the
    // next statement.
    libera();
    return false;
}

bool Cursor::proximoResultado()
{
    // Moves to the next result set of a statement that returns several; false once released.
    return m_db && m_query.nextResult();
}

int Cursor::colunas() const
{
    return m_query.record().count();
}

int Cursor::colunaOpcional(const QString &nome) const
{
    // -1 when the column is absent; campo and nulo treat -1 as a null field.
    return m_query.record().indexOf(nome);
}

int Cursor::coluna(const QString &nome) const
{
    const int index = colunaOpcional(nome);
    if (index < 0)
        throw DatabaseError(QStringLiteral("A consulta não tem a coluna %1.").arg(nome));
    return index;
}

QVariant Cursor::campo(int col) const
{
    // A negative index gives an invalid QVariant, so a missing optional column reads as null.
    return col < 0 ? QVariant() : m_query.value(col);
}

bool Cursor::nulo(int col) const
{
    return col < 0 || m_query.isNull(col);
}

QString Cursor::texto(int col) const
{
    QString t = textoBruto(col);
    // Most stored texts have no blanks at their ends: they are kept as read.
    if (t.isEmpty() || (!t.at(0).isSpace() && !t.at(t.size() - 1).isSpace()))
        return t;
    return QStringView(t).trimmed().toString();
}

QString Cursor::textoBruto(int col) const
{
    // QODBC gives a null number as a null QVariant of that type, whose text
    // is "0"; a null is empty text on both drivers.
    const QVariant v = campo(col);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    return v.toString();
}

qint64 Cursor::inteiro(int col) const
{
    const QVariant v = campo(col);
    if (v.typeId() != QMetaType::QString)
        return v.toLongLong();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    // A decimal column holding a whole number arrives as "12.00" from QODBC.
    return ok ? n : valor(col).milionesimos() / Valor::kEscala;
}

Valor Cursor::valor(int col) const
{
    try {
        return Valor::lido(campo(col));
    } catch (const ValorInvalido &e) {
        throw DatabaseError(e.message());
    }
}

QDate Cursor::data(int col) const
{
    return sqlDate(campo(col));
}

QDateTime Cursor::dataHora(int col) const
{
    return sqlDateTime(campo(col));
}

QString condicaoEmLista(const QString &coluna, const QStringList &valores, const QString &prefixo, SqlParams &params)
{
    // An empty list gives a condition matching no row, since "in ()" is not valid SQL.
    if (valores.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList nomes;
    for (int i = 0; i < valores.size(); ++i) {
        // e.g. prefix "p" and three values add p0, p1 and p2 to params and return "<coluna> in
        // (:p0, :p1, :p2)".
        const QString nome = prefixo + QString::number(i);
        params.insert(nome, valores[i]);
        nomes << u':' + nome;
    }
    return coluna + QStringLiteral(" in (") + nomes.join(QStringLiteral(", ")) + u')';
}

namespace {

// "yyyy-MM-dd" at the start of the text (a date or a date and time stored
// as text); anything else is an invalid date.
QDate dataIso(QStringView texto)
{
    // Only the dash positions and the digits are checked; QDate then gives an invalid date for
    // out-of-range parts such as month 13.
    if (texto.size() < 10 || texto[4] != u'-' || texto[7] != u'-')
        return {};
    int partes[3] = {};
    const int inicio[3] = {0, 5, 8}, tamanho[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = inicio[p]; i < inicio[p] + tamanho[p]; ++i) {
            const char16_t c = texto[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            partes[p] = partes[p] * 10 + (c - u'0');
        }
    return QDate(partes[0], partes[1], partes[2]);
}

} // namespace

QDate sqlDate(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        // Strings and any other types are read as text with surrounding blanks removed.
        return dataIso(value.toString().trimmed());
    }
}

QDateTime sqlDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    default: {
        const QString text = value.toString().trimmed();
        // Ten characters or fewer are a date alone, taken at the start of its day.
        if (text.size() <= 10)
            return sqlDate(value).startOfDay();
        // Only to the second: characters past the 19th are dropped, and the 11th, 'T' or ' ',
        // becomes a space.
        QString normal = text.left(19);
        normal[10] = u' ';
        return QDateTime::fromString(normal, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
}

void Period::bind(SqlParams &params) const
{
    params.insert(QStringLiteral("dtInicial"), inicial);
    params.insert(QStringLiteral("dtFinalMaisUm"), finalMaisUm());
}

SqlParams Period::params() const
{
    SqlParams p;
    bind(p);
    return p;
}

Period Period::month(int year, int month)
{
    const QDate first(year, month, 1);
    // From the 1st to the month's last day: addMonths(1) gives the 1st of the next month, and one
    // day back is, for month 2 of a leap year, the 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace orvel
