#pragma once

#include "TFrmMdCadastro.h"
#include "cadastros/CadastroReducaoZ.h"

#include <optional>

class QDateEdit;
class QTableWidget;

namespace orvel::gui {

// "Lançamentos de ECF": the fiscal printers' Z-reductions typed from the
// paper reduction (counters, gross sale, grand total and the partial
// totalizers), listed, changed and deleted.
class TFrmLancamentoECF : public TFrmMdCadastro {
    Q_OBJECT
public:
    // The reductions of the current month, every printer.
    explicit TFrmLancamentoECF(FormPrincipal *owner, QWidget *parent = nullptr);
    // On one printer's day (the day a generation found incomplete): both
    // dates of the list set to the day, the search on "Número de
    // Fabricação" with the serial number, and the data page showing the
    // day's reduction when there is one; "&Novo" starts from that printer
    // and day.
    TFrmLancamentoECF(FormPrincipal *owner, const QString &nrFabricacao, const QDate &dia, QWidget *parent = nullptr);

    // Creates the window for the printer's day (as above) and shows it as a
    // child window of the main window, which frees it when it closes.
    static TFrmLancamentoECF *abreParaEcf(FormPrincipal *owner, const QString &nrFabricacao, const QDate &dia);

    const QList<cadastros::ReducaoZ> &reducoes() const { return m_reducoes; }
    QDateEdit *DtReducao1() const { return m_dtReducao1; }
    QDateEdit *DtReducao2() const { return m_dtReducao2; }
    QDateEdit *DtLancto() const { return m_dtLancto; }
    QDateEdit *DtEmissao() const { return m_dtEmissao; }
    QComboBox *CBXNumFabricacao() const { return m_numFabricacao; }
    QTableWidget *SgDados() const { return m_sgDados; }
    QLineEdit *campo(const char *nome) const;
    // The reduction as the fields hold it.
    cadastros::ReducaoZ reducaoDigitada() const;

public slots:
    void CBXNumFabricacaoChange();

protected:
    QStringList tiposDeFiltro() const override;
    QStringList colunas() const override;
    void carregaLista() override;
    int quantasLinhas() const override { return int(m_reducoes.size()); }
    QString celula(int linha, int coluna) const override;
    bool alinhaDireita(int coluna) const override { return coluna >= 4; }
    int linhaAposRecarregar(int anterior) override;
    void mostraRegistro(int linha) override;
    void limpaRegistro() override;
    void aoAlterar() override;
    Resultado salvaRegistro(bool novo) override;
    Resultado excluiRegistro(int linha) override;

private:
    void montaFiltro();
    void montaDados();
    void poeTotalizadores(const QList<cadastros::Totalizador> &totalizadores);
    void poeEcf(const QString &nrFabricacao);
    void formataValores();
    cadastros::CadastroReducaoZ cadastro() const;

    QList<cadastros::ReducaoZ> m_reducoes;
    QDateEdit *m_dtReducao1 = nullptr;
    QDateEdit *m_dtReducao2 = nullptr;
    QDateEdit *m_dtLancto = nullptr;
    QDateEdit *m_dtEmissao = nullptr;
    QComboBox *m_numFabricacao = nullptr;
    QTableWidget *m_sgDados = nullptr;
    // The printer and day the reduction had when its change began.
    cadastros::CadastroReducaoZ::Chave m_original;
    // The printer and day the window was opened for, if any.
    std::optional<cadastros::CadastroReducaoZ::Chave> m_ecfDoDia;
    // The reduction to show after the list is read again.
    std::optional<cadastros::CadastroReducaoZ::Chave> m_mostrar;
};

} // namespace orvel::gui
