#pragma once

#include <QDate>
#include <QString>

namespace orvel {

struct DemoOptions {
    QDate month;          // any day of the month to fill
    int scale = 1;        // multiplies the document counts
    quint32 seed = 20261; // same seed, same database
    // The establishment's order in the company's CNPJ (digits 9 to 12):
    // 1 is the head office; another number gives a branch of the same
    // company, with everything else as the seed makes it.
    int estabelecimento = 1;
};

// Builds a consistent retail month in a new SQLite file: company, accountant,
// participants, products, fiscal tables, a user with every right, entry and
// exit NF-e, NFC-e (a few sent offline), instalments with their charging
// kinds, transport, medicine batches, the previous December's inventory,
// model 02 consumer sales notes, two fiscal printers' Z reductions with their
// coupons, energy, water and gas bills, the freight CT-e the shop took, its
// telecom bills, the month's CIAP instalments, the stock at the end of the
// month and of the one before (with goods on consignment) and the sales paid
// by card with their administrators, and a few faults in the master data for
// the register validation (see kPrimeiroCadastroComFalha). The file is built beside `file` and
// moved into place only when complete.
// Throws DatabaseError on failure, leaving no file under `file`.
void createDemoDatabase(const QString &file, const DemoOptions &options);

// Products and people from this code on carry the master-data faults the
// register validation lists (and take part in no document of the month).
extern const int kPrimeiroCadastroComFalha;

// The demo user and password (documented in the README).
extern const char *const kDemoUsuario;
extern const char *const kDemoSenha;

} // namespace orvel
