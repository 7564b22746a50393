#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvel::sped {

// One field of a register as the layout describes it.
struct CampoLeiaute {
    enum class Tipo { Texto, Numero, Data };

    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;  // maximum characters (digits for numbers); 0: no limit
    int decimais = 0; // maximum decimal places of a number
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
    QString campoCondicao;
    QStringList valoresCondicao;
};

// The layout of one file type in one version (COD_VER), read from the tables
// kept under layouts/<tipo>/ (built into the program as resources): the
// version's registers (<COD_VER>.tsv), and the rules of the file type shared
// by its versions (referencias.tsv, totais.tsv).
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

private:
    QString m_tipo;
    QString m_versao;
    QList<RegistroLeiaute> m_registros;
    QHash<QByteArray, int> m_porCodigo;
    QByteArray m_blocos;
    QList<ReferenciaLeiaute> m_referencias;
    QList<TotalLeiaute> m_totais;
};

} // namespace orvel::sped
