#pragma once

#include "SpedFiscalParams.h"
#include "sped/common/Registro.h"

#include <QHash>
#include <QList>

namespace orvel {
class Procedures;
struct Registro0200Row;
} // namespace orvel

namespace orvel::sped {

// Layout version code by the first day of the period.
QString codVer(const QDate &inicio);

class TRegistro0000 : public TRegistro {
public:
    TRegistro0000() : TRegistro(QStringLiteral("0000")) {}
    void Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink);
    QString UF() const { return m_uf; }
    QString COD_VER() const { return m_codVer; }

private:
    QString m_uf;
    QString m_codVer;
};

class TRegistro0001 : public TRegistro {
public:
    TRegistro0001() : TRegistro(QStringLiteral("0001")) {}
    void Gerar(LineSink &sink);
};

class TRegistro0005 : public TRegistro {
public:
    TRegistro0005() : TRegistro(QStringLiteral("0005")) {}
    void Gerar(Database &CONEXAO, LineSink &sink);
};

class TRegistro0100 : public TRegistro {
public:
    TRegistro0100() : TRegistro(QStringLiteral("0100")) {}
    void Gerar(Database &CONEXAO, LineSink &sink);
};

// Participant changes of the period, loaded once and written after each 0150.
class TRegistro0175 : public TRegistro {
public:
    TRegistro0175() : TRegistro(QStringLiteral("0175")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void Gerar(const QString &cdPessoa, LineSink &sink);

private:
    struct Alteracao {
        QDate data;
        int campo = 0;
        QString anterior;
    };
    QHash<QString, QList<Alteracao>> m_porPessoa;
};

class TRegistro0150 : public TRegistro {
public:
    TRegistro0150() : TRegistro(QStringLiteral("0150")) {}
    void Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink);
    TRegistro0175 FRegistro0175;
};

class TRegistro0190 : public TRegistro {
public:
    TRegistro0190() : TRegistro(QStringLiteral("0190")) {}
    void Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink);
};

class TRegistro0205 : public TRegistro {
public:
    TRegistro0205() : TRegistro(QStringLiteral("0205")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void Gerar(qint64 cdProduto, LineSink &sink);

private:
    struct Descricao {
        QString texto;
        QDate inicio, fim;
    };
    QHash<qint64, QList<Descricao>> m_porProduto;
};

class TRegistro0206 : public TRegistro {
public:
    TRegistro0206() : TRegistro(QStringLiteral("0206")) {}
    void Gerar(const QString &COD_COMB, LineSink &sink);
};

class TRegistro0210 : public TRegistro {
public:
    TRegistro0210() : TRegistro(QStringLiteral("0210")) {}
    void carrega(Database &CONEXAO);
    void Gerar(qint64 cdProduto, LineSink &sink);

private:
    QHash<qint64, QList<QPair<QString, double>>> m_porProduto;
};

class TRegistro0220 : public TRegistro {
public:
    TRegistro0220() : TRegistro(QStringLiteral("0220")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void Gerar(qint64 cdProduto, const QString &unidadeProduto, bool comCodBarra, LineSink &sink);

private:
    QHash<qint64, QList<QPair<QString, double>>> m_porProduto;
};

class TRegistro0200 : public TRegistro {
public:
    TRegistro0200() : TRegistro(QStringLiteral("0200")) {}
    void Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink);
    void informaFilhos(ContagemRegistros &contagem) const;

    TRegistro0205 FRegistro0205;
    TRegistro0206 FRegistro0206;
    TRegistro0210 FRegistro0210;
    TRegistro0220 FRegistro0220;

private:
    void escreveItem(const Registro0200Row &row, const SpedFiscalParams &p, LineSink &sink);
};

class TRegistro0305 : public TRegistro {
public:
    TRegistro0305() : TRegistro(QStringLiteral("0305")) {}
    void Gerar(const QString &FUNC, const QVariant &VIDA_UTIL, LineSink &sink);
};

class TRegistro0300 : public TRegistro {
public:
    TRegistro0300() : TRegistro(QStringLiteral("0300")) {}
    void Gerar(Database &CONEXAO, LineSink &sink);
    TRegistro0305 FRegistro0305;
};

class TRegistro0450 : public TRegistro {
public:
    TRegistro0450() : TRegistro(QStringLiteral("0450")) {}
    void Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink);
};

class TRegistro0460 : public TRegistro {
public:
    TRegistro0460() : TRegistro(QStringLiteral("0460")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, LineSink &sink);
};

// The account and cost centre that 0300 and 0305 point to: fixed lines,
// written only when there are CIAP assets.
class TRegistro0500 : public TRegistro {
public:
    TRegistro0500() : TRegistro(QStringLiteral("0500")) {}
    void Gerar(bool haBens, LineSink &sink);
};

class TRegistro0600 : public TRegistro {
public:
    TRegistro0600() : TRegistro(QStringLiteral("0600")) {}
    void Gerar(bool haBens, LineSink &sink);
};

class TRegistro0990 : public TRegistro {
public:
    TRegistro0990() : TRegistro(QStringLiteral("0990")) {}
    void Gerar(int QTD_LIN, LineSink &sink);
};

class TBloco0 {
public:
    void Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink);
    int cont_linhas() const { return m_cont_linhas; }
    void informa(ContagemRegistros &contagem) const;

    QString UF() const { return FRegistro0000.UF(); }
    QString COD_VER() const { return FRegistro0000.COD_VER(); }

    TRegistro0000 FRegistro0000;
    TRegistro0001 FRegistro0001;
    TRegistro0005 FRegistro0005;
    TRegistro0100 FRegistro0100;
    TRegistro0150 FRegistro0150;
    TRegistro0190 FRegistro0190;
    TRegistro0200 FRegistro0200;
    TRegistro0300 FRegistro0300;
    TRegistro0450 FRegistro0450;
    TRegistro0460 FRegistro0460;
    TRegistro0500 FRegistro0500;
    TRegistro0600 FRegistro0600;
    TRegistro0990 FRegistro0990;

private:
    int m_cont_linhas = 0;
};

} // namespace orvel::sped
