#pragma once

#include "BlocoPisCofins.h"
#include "sped/common/UnidadesDeclaradas.h"

#include <QHash>
#include <QList>

namespace orvel::sped::piscofins {

// Layout version of EFD Contribuições by the first day of the period.
QString codVer(const QDate &inicio);

class TRegistro0000 : public TRegistro {
public:
    TRegistro0000() : TRegistro(QStringLiteral("0000")) {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor);
};

class TRegistro0100 : public TRegistro {
public:
    TRegistro0100() : TRegistro(QStringLiteral("0100")) {}
    void Gerar(Database &CONEXAO, EscritorSped &escritor);
};

// Gross revenue split for the proportional apportionment of common credits.
class TRegistro0111 : public TRegistro {
public:
    TRegistro0111() : TRegistro(QStringLiteral("0111")) {}
    void Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor);
};

class TRegistro0110 : public TRegistro {
public:
    TRegistro0110() : TRegistro(QStringLiteral("0110")) {}
    void Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor);
    TRegistro0111 FRegistro0111;
};

class TRegistro0150 : public TRegistro {
public:
    TRegistro0150() : TRegistro(QStringLiteral("0150")) {}
    void Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor);
};

class TRegistro0190 : public TRegistro {
public:
    TRegistro0190() : TRegistro(QStringLiteral("0190")) {}
    void Gerar(const UnidadesDeclaradas &unidades, EscritorSped &escritor);
};

// Former descriptions of the items, loaded once for the period.
class TRegistro0205 : public TRegistro {
public:
    TRegistro0205() : TRegistro(QStringLiteral("0205")) {}
    void carrega(Database &CONEXAO, const Period &periodo);
    void Gerar(qint64 cdProduto, EscritorSped &escritor);

private:
    struct Descricao {
        QString texto;
        QDate inicio, fim;
        QString codigo;
    };
    QHash<qint64, QList<Descricao>> m_porProduto;
};

class TRegistro0206 : public TRegistro {
public:
    TRegistro0206() : TRegistro(QStringLiteral("0206")) {}
    void Gerar(const QString &COD_COMB, EscritorSped &escritor);
};

class TRegistro0200 : public TRegistro {
public:
    TRegistro0200() : TRegistro(QStringLiteral("0200")) {}
    // Reads the items to declare; their units, and the units their
    // purchases were bought in, join `unidades`.
    void carrega(const ContextoPisCofins &ctx, UnidadesDeclaradas &unidades);
    void Gerar(EscritorSped &escritor);

    TRegistro0205 FRegistro0205;
    TRegistro0206 FRegistro0206;

private:
    struct Item {
        qint64 codigo = 0;
        QString descricao, codBarra, unidade, tipo, ncm, exIpi, genero, servico, anp;
        Valor aliquotaIcms;
    };
    void leItens(Database &CONEXAO, const QString &sql, const SqlParams &params);
    void incluiProdutosDasImpressoras(const ContextoPisCofins &ctx);
    static void incluiUnidadesDeCompra(const ContextoPisCofins &ctx, UnidadesDeclaradas &unidades);
    QList<Item> m_itens;
};

class TRegistro0450 : public TRegistro {
public:
    TRegistro0450() : TRegistro(QStringLiteral("0450")) {}
    void Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor);
};

// The company as its only establishment, followed by what its documents
// refer to: participants, units, items and complementary texts.
class TRegistro0140 : public TRegistro {
public:
    TRegistro0140() : TRegistro(QStringLiteral("0140")) {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor);

    TRegistro0150 FRegistro0150;
    TRegistro0190 FRegistro0190;
    TRegistro0200 FRegistro0200;
    TRegistro0450 FRegistro0450;
};

// The chart of accounts (kept by its own window), whatever the period.
class TRegistro0500 : public TRegistro {
public:
    TRegistro0500() : TRegistro(QStringLiteral("0500")) {}
    void Gerar(Database &CONEXAO, EscritorSped &escritor);
};

class TBloco0 : public BlocoPisCofins {
public:
    TBloco0() : BlocoPisCofins(u'0') {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor) override;

    TRegistro0000 FRegistro0000;
    TRegistro0100 FRegistro0100;
    TRegistro0110 FRegistro0110;
    TRegistro0140 FRegistro0140;
    TRegistro0500 FRegistro0500;
};

} // namespace orvel::sped::piscofins
