#pragma once

#include "BlocoFiscal.h"
#include "Procedimento0200.h"
#include "sped/common/UnidadesDeclaradas.h"

#include <QHash>
#include <QList>
#include <QMap>

namespace orvel::sped::fiscal {

// Layout version code by the first day of the period.
QString codVer(const QDate &inicio);

class TRegistro0000 : public TRegistro {
public:
    TRegistro0000() : TRegistro(QStringLiteral("0000")) {}
    // Writes the header and gives the company's state and the layout version
    // to the context.
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor);
};

class TRegistro0005 : public TRegistro {
public:
    TRegistro0005() : TRegistro(QStringLiteral("0005")) {}
    void Gerar(Database &CONEXAO, EscritorSped &escritor);
};

class TRegistro0100 : public TRegistro {
public:
    TRegistro0100() : TRegistro(QStringLiteral("0100")) {}
    void Gerar(Database &CONEXAO, EscritorSped &escritor);
};

// Participant changes of the period, loaded once and written after each 0150.
class TRegistro0175 : public TRegistro {
public:
    TRegistro0175() : TRegistro(QStringLiteral("0175")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void Gerar(qint64 cdPessoa, EscritorSped &escritor);

private:
    struct Alteracao {
        QDate data;
        int campo = 0;
        QString anterior;
    };
    QHash<qint64, QList<Alteracao>> m_porPessoa;
};

class TRegistro0150 : public TRegistro {
public:
    TRegistro0150() : TRegistro(QStringLiteral("0150")) {}
    void Gerar(Database &CONEXAO, const SpedFiscalParams &p, EscritorSped &escritor);
    TRegistro0175 FRegistro0175;
};

using sped::UnidadesDeclaradas;

class TRegistro0190 : public TRegistro {
public:
    TRegistro0190() : TRegistro(QStringLiteral("0190")) {}
    // The units of the period's items by profile (the units of the products
    // and the purchase units of the entries).
    void carrega(Database &CONEXAO, const SpedFiscalParams &p, UnidadesDeclaradas &unidades);
    void Gerar(const UnidadesDeclaradas &unidades, EscritorSped &escritor);
};

class TRegistro0205 : public TRegistro {
public:
    TRegistro0205() : TRegistro(QStringLiteral("0205")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void Gerar(qint64 cdProduto, EscritorSped &escritor);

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
    void Gerar(const QString &COD_COMB, EscritorSped &escritor);
};

class TRegistro0210 : public TRegistro {
public:
    TRegistro0210() : TRegistro(QStringLiteral("0210")) {}
    void carrega(Database &CONEXAO);
    // The components of an item that declares its composition.
    QList<qint64> componentes(qint64 cdProduto) const;
    void Gerar(qint64 cdProduto, EscritorSped &escritor);

private:
    struct Componente {
        qint64 codigo = 0;
        Valor quantidade;
    };
    QHash<qint64, QList<Componente>> m_porProduto;
};

class TRegistro0220 : public TRegistro {
public:
    TRegistro0220() : TRegistro(QStringLiteral("0220")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void incluiUnidades(UnidadesDeclaradas &unidades) const;
    void Gerar(qint64 cdProduto, const QString &unidadeProduto, bool comCodBarra, EscritorSped &escritor);

private:
    struct Conversao {
        QString unidade;
        Valor fator;
    };
    QHash<qint64, QList<Conversao>> m_porProduto;
};

class TRegistro0200 : public TRegistro {
public:
    TRegistro0200() : TRegistro(QStringLiteral("0200")) {}
    // Reads the items to declare (the retail procedure's list, completed with
    // the products the fiscal printers' C425 or C495 name and the components
    // their compositions name) and their children's data; their units join
    // `unidades`.
    void carrega(ContextoFiscal &ctx, UnidadesDeclaradas &unidades);
    void Gerar(const ContextoFiscal &ctx, EscritorSped &escritor);

    TRegistro0205 FRegistro0205;
    TRegistro0206 FRegistro0206;
    TRegistro0210 FRegistro0210;
    TRegistro0220 FRegistro0220;

private:
    bool declaraComposicao(const Registro0200Row &row, const SpedFiscalParams &p) const;
    void incluiComponentes(Database &CONEXAO, const SpedFiscalParams &p);
    void incluiProdutosDasImpressoras(Database &CONEXAO, const SpedFiscalParams &p, UnidadesDeclaradas &unidades);
    void escreveItem(const Registro0200Row &row, const SpedFiscalParams &p, EscritorSped &escritor);

    QList<Registro0200Row> m_itens;
};

class TRegistro0305 : public TRegistro {
public:
    TRegistro0305() : TRegistro(QStringLiteral("0305")) {}
    void Gerar(const QString &FUNC, qint64 VIDA_UTIL, EscritorSped &escritor);
};

class TRegistro0300 : public TRegistro {
public:
    TRegistro0300() : TRegistro(QStringLiteral("0300")) {}
    void Gerar(Database &CONEXAO, EscritorSped &escritor);
    TRegistro0305 FRegistro0305;
};

class TRegistro0450 : public TRegistro {
public:
    TRegistro0450() : TRegistro(QStringLiteral("0450")) {}
    void Gerar(Database &CONEXAO, const SpedFiscalParams &p, EscritorSped &escritor);
};

class TRegistro0460 : public TRegistro {
public:
    TRegistro0460() : TRegistro(QStringLiteral("0460")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor);
};

// The account and cost centre that 0300 and 0305 point to: fixed lines,
// written only when there are CIAP assets.
class TRegistro0500 : public TRegistro {
public:
    TRegistro0500() : TRegistro(QStringLiteral("0500")) {}
    void Gerar(bool haBens, EscritorSped &escritor);
    // The account H010 names (the window's "Conta"; "1" when none), when it
    // is not the fixed assets' one already declared.
    void GerarContaDoInventario(const SpedFiscalParams &p, bool haBens, EscritorSped &escritor);
};

class TRegistro0600 : public TRegistro {
public:
    TRegistro0600() : TRegistro(QStringLiteral("0600")) {}
    void Gerar(bool haBens, EscritorSped &escritor);
};

class TBloco0 : public BlocoFiscal {
public:
    TBloco0() : BlocoFiscal(u'0') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;

    TRegistro0000 FRegistro0000;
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
};

} // namespace orvel::sped::fiscal
