#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "Achado.h"

#include <QDate>

#include <memory>
#include <optional>

namespace orvel::sped {

// One field of a register as the layout describes it.
struct CampoLeiaute {
    enum class Tipo { Texto, Numero, Data };

    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;  // maximum characters (digits for numbers); 0: no limit
    int decimais = 0; // maximum decimal places of a number
    bool obrigatorio = false; // the guide's "O": never empty
    // The values the guide accepts, or null when it lists none.
    const QSet<QByteArray> *dominio = nullptr;
    bool ateFimDoPeriodo = false; // a date no later than the file's DT_FIN
};

// One register of a layout version: where it sits in the hierarchy and its
// fields in line order (REG first).
struct RegistroLeiaute {
    QByteArray codigo;
    QByteArray pai; // empty for the file's opening and closing lines
    int nivel = 0;
    int ordem = 0; // position in the layout, which is the file order
    QList<CampoLeiaute> campos;

    // The 1-based number of the field called `nome`, or 0.
    int campo(const QString &nome) const;
};

// A code used by a field (COD_PART of C100) that must be declared by a
// register of the file (0150's COD_PART).
struct ReferenciaLeiaute {
    QString campo;
    QByteArray registroDeclarante;
    QString campoDeclarante;
};

// A parent value that must equal the sum of a field of its children (C100's
// VL_ICMS and the VL_ICMS of its C190 lines), when the parent's condition
// field holds one of the listed values.
struct TotalLeiaute {
    QByteArray registro;
    QString campo;
    QByteArray filho;
    QString campoFilho;
    QString campoCondicao; // empty: always
    QStringList valoresCondicao;
    Gravidade gravidade = Gravidade::Erro;
};

// An analytic line of a document (C190) against the sum of the document's
// items (C170) that share its key (CST, CFOP and rate), where items exist.
struct AnaliticoLeiaute {
    QByteArray registro;
    QByteArray item;
    QStringList chave;
    QStringList campos;
    Gravidade gravidade = Gravidade::Erro;
};

// A field that must equal a signed sum of fields of its own line (E110's
// balance); `positivo`: the sum when above zero, else zero.
struct IdentidadeLeiaute {
    QByteArray registro;
    QString campo;
    QList<QPair<int, QString>> termos; // sign (+1 or -1) and field
    bool positivo = false;
    Gravidade gravidade = Gravidade::Erro;
};

// A tax value that must be its base times its rate over `divisor`.
struct CalculoLeiaute {
    QByteArray registro;
    QString base;
    QString aliquota;
    QString valor;
    int divisor = 100;
    Gravidade gravidade = Gravidade::Erro;
};

// A child register every line of `pai` must have.
struct FilhoObrigatorio {
    QByteArray pai;
    QByteArray filho;
    Gravidade gravidade = Gravidade::Erro;
};

// A block the file needs only from a date on or when a register is present.
struct BlocoCondicional {
    char bloco = 0;
    QDate desde;          // invalid: no date condition
    QByteArray seExiste;  // empty: no register condition
};

// The layout of one file type in one version (COD_VER), read from the tables
// kept under layouts/<tipo>/ (built into the program as resources): the
// version's registers (<COD_VER>.tsv: fields, obligation, domain), and the
// rules of the file type shared by its versions (referencias.tsv, totais.tsv,
// dominios.tsv, analiticos.tsv, identidades.tsv, calculos.tsv, filhos.tsv,
// blocos.tsv, situacoes.tsv). A rule naming a register or field the version
// lacks does not apply to it.
class LeiauteSped {
public:
    // Empty when the file type has no table for this version. Throws
    // std::runtime_error when a table is malformed (a fault of the program).
    static std::optional<LeiauteSped> carrega(const QString &tipo, const QString &versao);
    // The versions the file type has tables for.
    static QStringList versoes(const QString &tipo);

    const QString &tipo() const { return m_tipo; }
    const QString &versao() const { return m_versao; }
    const RegistroLeiaute *registro(QByteArrayView codigo) const;
    const QList<RegistroLeiaute> &registros() const { return m_registros; }
    // The block letters in file order.
    const QByteArray &blocos() const { return m_blocos; }
    const QList<ReferenciaLeiaute> &referencias() const { return m_referencias; }
    const QList<TotalLeiaute> &totais() const { return m_totais; }
    const QList<AnaliticoLeiaute> &analiticos() const { return m_analiticos; }
    const QList<IdentidadeLeiaute> &identidades() const { return m_identidades; }
    const QList<CalculoLeiaute> &calculos() const { return m_calculos; }
    const QList<FilhoObrigatorio> &filhosObrigatorios() const { return m_filhos; }
    const QList<BlocoCondicional> &blocosCondicionais() const { return m_blocosCondicionais; }
    // The fields a cancelled, denied or unused document (COD_SIT 02 to 05)
    // may fill, by register; a register without an entry has no such rule.
    const QHash<QByteArray, QStringList> &camposDeCancelado() const { return m_camposDeCancelado; }
    // Declaring registers (0150, 0200...) whose codes some register must
    // use, and how an unused one is reported.
    const QHash<QByteArray, Gravidade> &semUso() const { return m_semUso; }

private:
    QString m_tipo;
    QString m_versao;
    QList<RegistroLeiaute> m_registros;
    QHash<QByteArray, int> m_porCodigo;
    QByteArray m_blocos;
    QList<ReferenciaLeiaute> m_referencias;
    QList<TotalLeiaute> m_totais;
    QList<AnaliticoLeiaute> m_analiticos;
    QList<IdentidadeLeiaute> m_identidades;
    QList<CalculoLeiaute> m_calculos;
    QList<FilhoObrigatorio> m_filhos;
    QList<BlocoCondicional> m_blocosCondicionais;
    QHash<QByteArray, QStringList> m_camposDeCancelado;
    QHash<QByteArray, Gravidade> m_semUso;
    // Shared so that the fields' pointers stay valid when the layout is copied.
    std::shared_ptr<const QHash<QString, QSet<QByteArray>>> m_dominios;
};

} // namespace orvel::sped
