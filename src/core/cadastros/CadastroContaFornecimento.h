#pragma once

#include "ContasDeServicos.h"

#include <QDate>
#include <optional>

namespace orvel::cadastros {

// One row of `tbFornecimento`: an electricity (model 06), water (29) or gas
// (28) bill received. Codes are kept as texts ("" when none), the supplier
// by its person code; the table takes numbers where it has them.
struct ContaFornecimento {
    qint64 id = 0; // cdTbFornecimento; 0 for a bill not yet saved
    QString dsModelo;
    QString cdSituacao = QStringLiteral("00");
    QString cdParticipante;
    QString dsNumDoc, dsSerie, nrSubSerie;
    QDate dtEmissao, dtEntradaSaida;
    QString dsClasseConsumo;
    Valor vlBcIcms, vlIcms, vlBcIcmsSt, vlIcmsSt, vlTotalDocumento, vlTotalFornecido, vlTotalDesconto,
        vlDespesasAcess, vlServNTribIcms, vlTerceiros, vlPis, vlCofins;
    QString cdTipoLigacao, cdGrupoTensao;
    QString cfop, cst;
    Valor aliqIcms;
    QString dsChvDoce, cdFinDoce, dsChvDoceRef, cdIndDest, dsCodCta;
};

enum class CampoFornecimento {
    TipoConta, Fornecedor, Numero, Total, TotalFornecido, DataEmissao, Cfop, Cst,
};

struct ProblemaFornecimento {
    QString mensagem;
    CampoFornecimento campo;
};

// The items of the data window's lists (codes as the table keeps them).
const QList<ItemDeCodigo> &tiposDeContaDeFornecimento();
const QList<ItemDeCodigo> &situacoesFornecimento();
const QList<ItemDeCodigo> &emitentesFornecimento();
// Consumption classes of electricity and gas, or of water.
const QList<ItemDeCodigo> &classesDeConsumo(const QString &modelo);
const QList<ItemDeCodigo> &tiposDeLigacao();
const QList<ItemDeCodigo> &gruposDeTensao();
const QList<ItemDeCodigo> &finalidadesDoce();
const QList<ItemDeCodigo> &indicadoresDeDestinatario();
// "Energia", "Água" or "Gás" for a model.
QString nomeDoTipoDeConta(const QString &modelo);

// The energy, water and gas bill registration: loads, checks and saves rows
// of `tbFornecimento`. Every write runs in one transaction and is written
// to the event log.
class CadastroContaFornecimento {
public:
    CadastroContaFornecimento(Database &db, int cdUsuario = 0) : m_db(db), m_usuario(cdUsuario) {}

    // The bills taken in the period (by entry date).
    QList<ContaFornecimento> lista(const Period &periodo);
    std::optional<ContaFornecimento> carrega(qint64 id);
    bool existe(const QString &numDoc, const QString &codPart);

    // Every three-character CST, in order.
    QStringList csts();

    // The checks before a save, in the window's order (a duplicate of a new
    // bill first). Empty when the bill may be saved.
    std::optional<ProblemaFornecimento> verifica(const ContaFornecimento &conta, bool novo);
    // The CFOP's own checks.
    std::optional<ProblemaFornecimento> verificaCfop(const QString &cfop);
    // Checks and saves in one transaction: a new bill is inserted; an edited
    // one is deleted and inserted again, so a failure of either step leaves
    // the bill as it was. Throws ErroMostrado with the check's message.
    void salva(const ContaFornecimento &conta, bool novo);
    void exclui(qint64 id);

private:
    Database &m_db;
    int m_usuario;
};

} // namespace orvel::cadastros
