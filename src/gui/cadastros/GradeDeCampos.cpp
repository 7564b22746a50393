/*
 * Lays out form fields on a grid, each with a header row holding its label and a hidden "Campo
 * Obrigatório" link. Each link is named "mrc" followed by the field's name, which is how
 * `marcaVazio` finds it later. The free functions keep a code in each combo-box item's data and a
 * tooltip with its text: `preencheCodigos` fills a list, `codigoEscolhido` reads the chosen code,
 * and `escolheCodigo` selects an item by code.
 */
#include "GradeDeCampos.h"

#include "fields/KeyFilters.h"
#include "fields/CampoValor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace orvel::gui {

GradeDeCampos::GradeDeCampos(QWidget *dono, int colunas) : m_dono(dono), m_grade(new QGridLayout), m_colunas(colunas)
{
}

// A field that would pass `m_colunas` starts a new line at column 0. With 4 columns, a field of
// width 2 at column 3 wraps. Each line takes two grid rows, the header at 2·linha and the field at
// 2·linha+1.
void GradeDeCampos::poe(const QString &rotulo, QWidget *campo, int largura)
{
    if (m_coluna + largura > m_colunas) {
        ++m_linha;
        m_coluna = 0;
    }
    auto *cabeca = new QWidget(m_dono);
    auto *h = new QHBoxLayout(cabeca);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(rotulo, cabeca));
    auto *marca = new QLabel(QStringLiteral("<a href=\"campo\" style=\"color:#c00000\">Campo Obrigatório</a>"),
                             cabeca);
    // The marker name is built from the field's name, so every builder sets `objectName` before
    // calling `poe`.
    marca->setObjectName(QStringLiteral("mrc") + campo->objectName());
    marca->hide();
    // Clicking the marker's link moves focus to its field.
    QObject::connect(marca, &QLabel::linkActivated, campo, [campo] { campo->setFocus(); });
    h->addWidget(marca);
    h->addStretch(1);
    m_grade->addWidget(cabeca, m_linha * 2, m_coluna, 1, largura);
    m_grade->addWidget(campo, m_linha * 2 + 1, m_coluna, 1, largura);
    m_coluna += largura;
}

QLineEdit *GradeDeCampos::texto(const char *nome, const QString &rotulo, bool digitos, int maximo, int largura)
{
    auto *e = new QLineEdit(m_dono);
    e->setObjectName(QLatin1String(nome));
    if (digitos)
        FiltraTeclaInteiro(e);
    if (maximo > 0)
        e->setMaxLength(maximo);
    poe(rotulo, e, largura);
    return e;
}

QLineEdit *GradeDeCampos::valor(const char *nome, const QString &rotulo)
{
    auto *e = new QLineEdit(m_dono);
    e->setObjectName(QLatin1String(nome));
    campoValor(e);
    poe(rotulo, e);
    return e;
}

QComboBox *GradeDeCampos::lista(const char *nome, const QString &rotulo, const QStringList &itens, int padrao,
                                int largura)
{
    auto *c = new QComboBox(m_dono);
    c->setObjectName(QLatin1String(nome));
    for (const QString &t : itens) {
        c->addItem(t);
        c->setItemData(c->count() - 1, t, Qt::ToolTipRole);
    }
    c->setCurrentIndex(padrao);
    poe(rotulo, c, largura);
    return c;
}

QComboBox *GradeDeCampos::listaDeCodigos(const char *nome, const QString &rotulo,
                                         const QList<cadastros::ItemDeCodigo> &itens, int padrao, int largura)
{
    QComboBox *c = lista(nome, rotulo, {}, -1, largura);
    preencheCodigos(c, itens);
    // The default index is set only after the items are added, because an empty list cannot hold
    // it.
    c->setCurrentIndex(padrao);
    return c;
}

QDateEdit *GradeDeCampos::data(const char *nome, const QString &rotulo, const QDate &dia)
{
    auto *d = new QDateEdit(m_dono);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(dia);
    poe(rotulo, d);
    return d;
}

void preencheCodigos(QComboBox *lista, const QList<cadastros::ItemDeCodigo> &itens)
{
    lista->clear();
    for (const cadastros::ItemDeCodigo &i : itens) {
        lista->addItem(i.texto, i.codigo);
        lista->setItemData(lista->count() - 1, i.texto, Qt::ToolTipRole);
    }
    lista->setCurrentIndex(-1);
}

QString codigoEscolhido(const QComboBox *lista)
{
    return lista->currentIndex() < 0 ? QString() : lista->currentData().toString();
}

void escolheCodigo(QComboBox *lista, const QString &codigo)
{
    int achado = -1;
    // The match ignores case and takes the first item found. An empty code or no match leaves -1,
    // which clears the choice.
    if (!codigo.isEmpty())
        for (int i = 0; i < lista->count() && achado < 0; ++i)
            if (lista->itemData(i).toString().compare(codigo, Qt::CaseInsensitive) == 0)
                achado = i;
    lista->setCurrentIndex(achado);
}

Valor valorDoCampo(const QLineEdit *campo)
{
    // The save checks the amount fields first (confereValores): a refused
    // text never reaches a record as zero.
    return valorDoCampoDeValor(campo).value_or(Valor());
}

void marcaVazio(QWidget *campo, bool vazio)
{
    // The search covers the whole window, so field names must be unique within it.
    if (auto *marca = campo->window()->findChild<QLabel *>(QStringLiteral("mrc") + campo->objectName()))
        marca->setVisible(vazio);
}

} // namespace orvel::gui
