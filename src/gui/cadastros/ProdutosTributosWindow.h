#pragma once

#include "cadastros/ProdutosTributos.h"

#include <QWidget>

class QPushButton;

namespace orvel::gui {

class FormPrincipal;

// "Produtos com seus tributos": the products' and NCMs' tax data printed,
// exported to a spreadsheet and imported back from it.
class TFrmProdutosTributos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmProdutosTributos(FormPrincipal *owner);

    QPushButton *botao(const char *nome) const;

public slots:
    void imprimirProdutos();
    void imprimirAgrupado();
    void exportar(cadastros::PlanilhaTributos planilha);
    void importar(cadastros::PlanilhaTributos planilha);

private:
    QPushButton *novoBotao(const char *nome, const QString &texto);

    FormPrincipal *m_owner;
};

} // namespace orvel::gui
