#pragma once

#include "db/Database.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace orvel {

// Arguments of the item list procedure behind register 0200.
struct Registro0200Args {
    Period periodo;
    bool inventario = false;
    QDate dataInventario;
    QStringList tiposProduto; // two-digit item types
    QString perfil;
};

// One item to declare, in the columns the procedure returns.
struct Registro0200Row {
    qint64 COD_ITEM = 0;
    QString DESC_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV, TIPO_ITEM, COD_NCM, EX_IPI, COD_GEN, COD_LIST;
    Valor ALIQ_ICMS;
    QString CEST, cdANP;
};

// Reads item rows by the procedure's column names (absent columns are empty).
QList<Registro0200Row> lerItens0200(Cursor &c);

// The retail database's item list procedure behind register 0200. On SQL
// Server the call runs the database's own procedure with bound parameters;
// the embedded SQLite database has no procedures, so it is implemented here
// in C++ behind the same method. Callers never know which engine answers.
class Procedures {
public:
    virtual ~Procedures() = default;

    static std::unique_ptr<Procedures> forDatabase(Database &db);

    // The items to declare in register 0200, in the order they are written.
    virtual QList<Registro0200Row> sp_registro0200(const Registro0200Args &args) = 0;

protected:
    explicit Procedures(Database &db) : m_db(db) {}

    Database &m_db;
};

class SqlServerProcedures : public Procedures {
public:
    explicit SqlServerProcedures(Database &db) : Procedures(db) {}
    QList<Registro0200Row> sp_registro0200(const Registro0200Args &args) override;
};

class SqliteProcedures : public Procedures {
public:
    explicit SqliteProcedures(Database &db) : Procedures(db) {}
    QList<Registro0200Row> sp_registro0200(const Registro0200Args &args) override;
};

} // namespace orvel
