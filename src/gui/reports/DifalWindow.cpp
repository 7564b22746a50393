/*
 * Builds the window that picks a period and prints the DIFAL and FCP report, and runs that
 * printing. The constructor makes two calendar date edits that both start on the given day, a
 * print button wired to imprimir and an exit button, all in one row. imprimir reads the period and
 * asks the reports layer for the document, then routes the outcome: an exception becomes an error
 * box, an empty result becomes an information box, and a document goes to the application's print
 * viewer.
 */
#include "DifalWindow.h"

#include "sped/JanelaSped.h"

#include "ImpressaoListagens.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "reports/RelatorioDifal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvel::gui {

TFormDIFAL::TFormDIFAL(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setObjectName(QStringLiteral("TFormDIFAL"));
    setWindowTitle(QStringLiteral("Notas emitidas com DIFAL e FCP"));
    // Both date edits start at `hoje`, so a new window covers one single day until either end is
    // changed.
    const auto data = [this, &hoje](const char *nome) {
        auto *d = new QDateEdit(hoje, this);
        d->setObjectName(QLatin1String(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    m_inicial = data("dtpInicial");
    m_final = data("dtpFinal");
    m_imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    m_imprimir->setObjectName(QStringLiteral("btnImprimir"));
    m_imprimir->setToolTip(QStringLiteral("Imprimir o relatório"));
    QPushButton *sair = botaoSair(this, "btnSair");

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("de"), this));
    layout->addWidget(m_inicial);
    layout->addWidget(new QLabel(QStringLiteral("á"), this));
    layout->addWidget(m_final);
    layout->addSpacing(12);
    layout->addWidget(m_imprimir);
    layout->addWidget(sair);
    connect(m_imprimir, &QPushButton::clicked, this, &TFormDIFAL::imprimir);
}

void TFormDIFAL::imprimir()
{
    const Period periodo{m_inicial->date(), m_final->date()};
    std::optional<reports::DocumentoImpresso> documento;
    // Any exception from building the report, of any type, is shown as an error box and printing
    // stops.
    try {
        documento = reports::documentoRelatorioDifal(m_owner->database(), periodo, QDateTime::currentDateTime(),
                                                     m_owner->session().company.LogoMarca);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // An empty optional means no note fell in the period.
    if (!documento) {
        prompter().information(this, QStringLiteral("Informação"),
                               QString::fromUtf8(reports::kMsgDifalSemRegistros));
        return;
    }
    visualizadorDeImpressao().mostra(this, *documento);
}

} // namespace orvel::gui
