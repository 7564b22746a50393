#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace orvel {

// Text filters used before identifiers enter a fiscal file. Characters outside
// the codes 32 to 254 are never kept.
QString SomenteLetrasNumeros(const QString &text); // ASCII letters and digits
QString SomenteNumeros(const QString &text);       // ASCII digits
QString SomenteLetras(const QString &text);        // ASCII letters

// The n-th piece (from 1) of text cut at a one-character separator, trimmed;
// asking past the last piece gives what follows the last separator.
QString PegaParte(const QString &text, const QString &separator, int n);
QString AntesDoSeparador(const QString &text, const QString &separator);
QString RemoveTexto(const QString &text, const QString &part);
QString CompletaDireita(const QString &text, int width);
QString CompletaZerosEsquerda(const QString &text, int width);
QString NumeroZerosEsquerda(double value, int width);

// Cuts (never rounds) to `places` decimals, working on the decimal value.
double TruncaDecimais(double value, int places);
QString PontoParaVirgula(const QString &text);
QString MesAnoTexto(const QDate &date); // "03/2024"

// Keeps the digits, a minus in first position and the first comma, then
// converts; 0 when nothing convertible is left.
double TextoParaNumero(const QString &text);
// The reduction TextoParaNumero applies, as text (used by paste handling).
QString ReduzTextoNumerico(const QString &text);

} // namespace orvel
