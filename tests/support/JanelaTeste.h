#pragma once

#include "reports/ImpressaoListagens.h"
#include "reports/ImpressaoPaginada.h"

#include <QPushButton>
#include <QTest>

// Pieces the window tests share.

// Clicks the push button of that object name.
inline void clicaBotao(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Prints to a PDF file instead of showing the preview; keeps the last
// document printed.
class ImpressaoEmPdf : public orvel::gui::VisualizadorDeImpressao {
public:
    explicit ImpressaoEmPdf(const QString &arquivo) : m_arquivo(arquivo) { orvel::gui::setVisualizadorDeImpressao(this); }
    ~ImpressaoEmPdf() override { orvel::gui::setVisualizadorDeImpressao(nullptr); }
    void mostra(QWidget *, const orvel::reports::DocumentoImpresso &impresso) override
    {
        ++vezes;
        documento = impresso;
        orvel::gui::gravaEmPdf(impresso, m_arquivo);
    }
    void mostra(QWidget *, std::shared_ptr<const orvel::reports::RelatorioPaginado> paginado) override
    {
        ++vezes;
        relatorio = paginado;
        QVERIFY(orvel::gui::gravaRelatorioEmPdf(*paginado, m_arquivo));
    }
    int vezes = 0;
    orvel::reports::DocumentoImpresso documento;
    std::shared_ptr<const orvel::reports::RelatorioPaginado> relatorio;

private:
    QString m_arquivo;
};
