#pragma once

#include "db/Database.h"

#include <QString>

namespace orvel {

// This program's code in the table of the maker's program versions.
constexpr int kCdSistemaOrvel = 10;

// Part of the message that tells of a newer version.
constexpr char kVersaoMaisNova[] = "versão mais nova disponível";

// Compares two versions "major.minor.release.build" part by part, as numbers
// (2.10.0.0 is above 2.9.9.9); a missing part counts as 0. Negative, zero
// or positive as `a` is below, equal to or above `b`.
int comparaVersoes(const QString &a, const QString &b);

// What the version stored for this program says of the running one.
struct SituacaoVersao {
    enum Tipo {
        SemRegistro, // no row for the program
        Bloqueada,   // the row's flag stops every update
        MaisNova,    // the stored version is newer: tell the user
        Igual,
        MaisAntiga, // the stored version is older: nothing to do here
    };
    Tipo tipo = SemRegistro;
    QString versaoGravada;
};

// Reads only the stored version and flag of `cdSistema`. The program never
// installs itself: no row is inserted or changed, no program file is read
// from or written to the database; installing is the package's job.
SituacaoVersao verificaVersao(Database &db, const QString &propria, int cdSistema = kCdSistemaOrvel);

// The file of the same name as `programa` in the company's program folder
// (configuracao.endServer), when it is newer than the running program's
// file; empty otherwise (no folder set, missing or older). Only looked at.
QString programaMaisNovoNoServidor(Database &db, const QString &programa);

// The message of a newer version: the version found, the running one, and
// that the installation is the support's.
QString mensagemVersaoMaisNova(const QString &encontrada, const QString &propria);
// The same for a newer program file in the company's program folder.
QString mensagemVersaoNoServidor(const QString &arquivo);

} // namespace orvel
