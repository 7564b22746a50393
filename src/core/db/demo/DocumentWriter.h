#pragma once

#include "DemoBuilder.h"

#include "fields/Valor.h"

#include <QDateTime>

namespace orvel::demo {

struct ItemDoc {
    const Produto *produto = nullptr;
    double quantidade = 0;    // in stock units
    double unitario = 0;      // per stock unit, two decimals
    int porEmbalagem = 1;     // stock units per purchase unit (entries)
    QString unidadeCompra;    // purchase unit (entries); empty on exits
    QString cfop;
    QString cst;              // origin + CST (3) or origin + CSOSN (4)
    double aliquotaIcms = 0;
    double mvaSt = 0;         // >0: the supplier retains ICMS-ST
    double aliquotaInterna = 0; // destination's internal rate (ST and DIFAL)
    QString pisCst;
    double aliquotaPis = 0;
    double aliquotaCofins = 0;
    QString lote;             // medicine batch (IteLote), empty for other goods
};

struct CabecalhoDoc {
    QString numero;
    QString status;   // Lancto.dsStatus
    int cdPessoa = 0;
    int cdTipo = 0;
    QString emitente; // "P" own, "T" third party
    QString modelo;
    QString serie = QStringLiteral("1");
    int codSit = 0;
    QDateTime emissao;
    QDateTime entradaSaida;
    QString cfop;
    QString uf;       // participant's state
    QString chave;    // access key, 44 digits
    int parcelas = 0; // 0: paid at sight
    bool cancelado = false;
    bool difal = false;
    double aliquotaDifal = 0; // internal - interstate, percent
    double aliquotaFcp = 0;
    bool emitido = false; // own electronic document: also in xml_emitidos
};

// Writes one document: header totals are the sums of its items, ICMS is
// base × rate per item, instalments add up to the total.
class DocumentWriter {
public:
    explicit DocumentWriter(RowWriter &writer, QRandomGenerator &rng) : m_writer(writer), m_rng(rng) {}

    void write(const CabecalhoDoc &cab, const QList<ItemDoc> &itens);

private:
    struct Totais {
        double produtos = 0, baseIcms = 0, icms = 0, baseSt = 0, icmsSt = 0;
        double pis = 0, cofins = 0, difal = 0, fcp = 0;
    };

    void writeItem(const CabecalhoDoc &cab, const ItemDoc &item, int sequencia, Totais &totais);
    void writeHeader(const CabecalhoDoc &cab, const Totais &totais, double total);
    void writeInstalments(const CabecalhoDoc &cab, double total);
    void writeIssued(const CabecalhoDoc &cab);

    RowWriter &m_writer;
    QRandomGenerator &m_rng;
};

double round2(double value);
// Quantity × unit price rounded to cents on the exact product, as the files
// round it: the binary product can fall just under a half cent.
double valorDoItem(double quantidade, double unitario);
// An amount of `n` cents, and `aliquota` percent of `valor` rounded to cents.
Valor centavos(qint64 n);
Valor percentual(Valor valor, double aliquota);
QString textoData(const QDateTime &moment);
QString textoData(const QDate &day);
// Month and year as the retail tables keep them: the number MMYYYY.
int mesAno(const QDate &day);
// Access key of an electronic document (NF-e, NFC-e, CT-e) issued normally,
// with a random numeric code drawn from `rng`.
QString chaveAcesso(int cUF, const QDate &emissao, const QString &cnpj, const QString &modelo, const QString &serie,
                    int numero, QRandomGenerator &rng);

bool isRate(const Produto &p, const char *code);
bool isItemType(const Produto &p, const char *type);
// PIS/COFINS of the non-cumulative regime: full rates, or none for goods
// taxed at the manufacturer (monophasic) and for exempt sales.
void applyPisCofins(ItemDoc &item, bool entrada);

} // namespace orvel::demo
