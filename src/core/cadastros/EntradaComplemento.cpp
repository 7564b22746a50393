/*
 * Reads the authorised distribution XML of an ICMS complement NF-e into a TNotaXML, checks it, and
 * books it as a single header row in Lancto or deletes that row. leArquivoXml opens the file with
 * the NF-e namespace and passes it to leXml. leXml requires purpose "2" and the selected
 * supplier's CNPJ or CPF as the issuer. It also needs both the supplier's state and the company's
 * state, to pick CFOP 1102 or 2102. verifica checks the key against the note's number and issuer,
 * the dates, and earlier bookings; salva runs verifica again inside the insert's transaction.
 */
#include "EntradaComplemento.h"

#include "LeitorXml.h"
#include "fields/ChaveAcesso.h"
#include "fields/Texto.h"

#include <QRegularExpression>

namespace orvel::cadastros {

const char *const kMsgXmlNaoDistribuicao =
    "Não foi possível realizar a importação, o arquivo selecionado não corresponde a um xml de distribuição.";
// leXml throws this message and the next one as ErroMostrado, not as XmlInvalido.
const char *const kMsgNaoComplementar = "Esse XML não é de uma nota complementar.";
const char *const kMsgOutroFornecedor = "Esse XML não foi emitido pelo fornecedor selecionado.";

namespace {

// Statements of this entry wait at most this long (seconds).
constexpr int kTempoLimite = 90;

// The error for a required element that is absent or empty, naming the path asked for, e.g. "O XML
// não traz nNF.".
XmlInvalido falta(const QString &caminho)
{
    return XmlInvalido(QStringLiteral("O XML não traz %1.").arg(caminho));
}

// Required text: an element that is present but empty counts as missing, so callers never get an
// empty string back.
QString texto(const LeitorXml &xml, const QString &caminho, const ElementoXml *base)
{
    const QString t = xml.texto(caminho, base);
    if (t.isEmpty())
        throw falta(caminho);
    return t;
}

// "2023-05-17T10:00:00-03:00" (dhEmi) or "2009-05-17" (dEmi): the day is the
// issuer's own, taken from the text without any time zone conversion.
QDate dataDoXml(const QString &t)
{
    // Rebuilds the date by position: "2023-05-17T10:00:00-03:00" gives "17" + "/" + "05" + "/" +
    // "2023", parsed as 17 May 2023; text that is too short or not a date gives an invalid QDate,
    // which leXml rejects.
    return QDate::fromString(t.mid(8, 2) + u'/' + t.mid(5, 2) + u'/' + t.left(4), QStringLiteral("dd/MM/yyyy"));
}

// Money for the insert, passed through paraGravar with 4 decimal places.
QVariant dinheiro(Valor v)
{
    return paraGravar(v, 4);
}

} // namespace

// leArquivoXml gives this to the reader, and leXml compares the root element's namespace with the
// reader's.
QString namespaceNFe()
{
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

// Every person with ser 'F', ordered by name and then code, as suppliers. The document is the cgc
// when existir is "J" in any case, otherwise dsCpf. The state comes from a max() subquery, so a
// supplier with several addresses still yields one row.
QList<FornecedorComplemento> EntradaComplemento::fornecedores()
{
    QList<FornecedorComplemento> lista;
    Cursor c = m_db.cursor(QStringLiteral(
        "select P.cdPessoa, P.nmPessoa, P.existir, J.cgc, F.dsCpf, (select max(E.dsUf) from Endereco E where "
        "E.cdPessoa = P.cdPessoa) as uf from Pessoa P left join P_Juridica J on J.cdPessoa = P.cdPessoa left join "
        "P_Fisica F on F.cdPessoa = P.cdPessoa where P.ser = 'F' order by P.nmPessoa, P.cdPessoa"));
    // Column positions are looked up once, before the row loop.
    const int codigo = c.coluna(QStringLiteral("cdPessoa")), nome = c.coluna(QStringLiteral("nmPessoa")),
              existir = c.coluna(QStringLiteral("existir")), cgc = c.coluna(QStringLiteral("cgc")),
              cpf = c.coluna(QStringLiteral("dsCpf")), uf = c.coluna(QStringLiteral("uf"));
    while (c.next())
        lista.append({c.inteiro(codigo), c.texto(nome),
                      c.texto(existir).compare(u"J", Qt::CaseInsensitive) == 0 ? c.texto(cgc) : c.texto(cpf),
                      c.texto(uf).toUpper()});
    return lista;
}

QString EntradaComplemento::ufDaEmpresa()
{
    // The company's state is read from the first configuracao row by cdConfiguracao, trimmed and
    // uppercased; leXml treats an empty result as not set.
    return m_db.scalar(QStringLiteral("select {top(1)}dsUF from configuracao order by cdConfiguracao{limit(1)}"))
        .toString()
        .trimmed()
        .toUpper();
}

TNotaXML EntradaComplemento::leXml(const LeitorXml &xml, const FornecedorComplemento &fornecedor,
                                   const QDate &entrada)
{
    const ElementoXml *infNFe = xml.elemento(QStringLiteral("NFe/infNFe"));
    // Both the root's namespace and NFe/infNFe are required; anything else is reported as not
    // being an NF-e.
    if (xml.raiz().ns != xml.ns() || !infNFe)
        throw XmlInvalido(QStringLiteral("O arquivo não traz uma NF-e (nfeProc/NFe/infNFe)."));
    const ElementoXml *ide = xml.elemento(QStringLiteral("ide"), infNFe);
    if (!ide)
        throw falta(QStringLiteral("ide"));

    TNotaXML nota;
    // dhEmi is tried first; only when it is empty is dEmi read, and dEmi is then required.
    QString emissao = xml.texto(QStringLiteral("dhEmi"), ide);
    if (emissao.isEmpty())
        emissao = texto(xml, QStringLiteral("dEmi"), ide);
    nota.emissao = dataDoXml(emissao);
    if (!nota.emissao.isValid())
        throw XmlInvalido(QStringLiteral("A data de emissão da nota (\"%1\") não é uma data.").arg(emissao));
    nota.entrada = entrada;

    // The number must be 1 to 9 digits and not zero, and it is stored padded to nine digits: nNF
    // "00123" becomes 123, then "000000123". verifica compares that form with the key's positions
    // 26 to 34.
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,9}$"));
    const QString nNF = texto(xml, QStringLiteral("nNF"), ide);
    if (!numero.match(nNF).hasMatch() || nNF.toLongLong() == 0)
        throw XmlInvalido(QStringLiteral("O número da nota (nNF \"%1\") não é um número de NF-e.").arg(nNF));
    nota.lancamento = QString::number(nNF.toLongLong()).rightJustified(9, u'0');
    nota.codigoMunicipio = xml.texto(QStringLiteral("cMunFG"), ide);
    nota.cdPessoa = fornecedor.cdPessoa;
    nota.modelo = xml.texto(QStringLiteral("mod"), ide);
    nota.serie = xml.texto(QStringLiteral("serie"), ide);

    // The purpose is checked only after the date and number, so a malformed date or number is
    // reported before a note that is not a complement.
    if (xml.texto(QStringLiteral("finNFe"), ide) != u"2")
        throw ErroMostrado(QString::fromUtf8(kMsgNaoComplementar));

    // The registration may keep the CNPJ with its punctuation; the XML never.
    nota.documentoEmitente = xml.texto(QStringLiteral("emit/CNPJ"), infNFe);
    // A CPF issuer is used only when the XML has no CNPJ.
    if (nota.documentoEmitente.isEmpty())
        nota.documentoEmitente = xml.texto(QStringLiteral("emit/CPF"), infNFe);
    const QString doFornecedor = SomenteNumeros(fornecedor.documento);
    // Both sides pass through SomenteNumeros before comparing. A supplier with no document is
    // always refused, even when the XML has no issuer document either.
    if (doFornecedor.isEmpty() || SomenteNumeros(nota.documentoEmitente) != doFornecedor)
        throw ErroMostrado(QString::fromUtf8(kMsgOutroFornecedor));

    // The CFOP depends on where the supplier is: never guessed.
    nota.uf = fornecedor.uf.trimmed();
    if (nota.uf.isEmpty())
        throw ErroMostrado(QStringLiteral("O fornecedor selecionado não tem a UF informada no endereço do cadastro: "
                                          "sem ela não é possível escolher o CFOP da nota (1102 ou 2102)."));
    const QString ufEmpresa = ufDaEmpresa();
    if (ufEmpresa.isEmpty())
        throw ErroMostrado(QStringLiteral("A UF da empresa não está informada na configuração: sem ela não é "
                                          "possível escolher o CFOP da nota (1102 ou 2102)."));
    // The comparison ignores case: supplier "sp" and company "SP" give 1102 (same state); "RJ" and
    // "SP" give 2102.
    nota.CFOP = nota.uf.compare(ufEmpresa, Qt::CaseInsensitive) == 0 ? QStringLiteral("1102") : QStringLiteral("2102");

    nota.bcICMS = xml.valor(QStringLiteral("total/ICMSTot/vBC"), infNFe);
    nota.vICMS = xml.valor(QStringLiteral("total/ICMSTot/vICMS"), infNFe);
    nota.bcSUBSTITUTO = xml.valor(QStringLiteral("total/ICMSTot/vBCST"), infNFe);
    nota.vSUBSTITUTO = xml.valor(QStringLiteral("total/ICMSTot/vST"), infNFe);

    // The key is taken from protNFe outside infNFe, so the path is searched from the root (null
    // base), and it is required.
    nota.chave = texto(xml, QStringLiteral("protNFe/infProt/chNFe"), nullptr);
    return nota;
}

TNotaXML EntradaComplemento::leArquivoXml(const QString &caminho, const FornecedorComplemento &fornecedor,
                                          const QDate &entrada)
{
    return leXml(LeitorXml::doArquivo(caminho, namespaceNFe()), fornecedor, entrada);
}

std::optional<QString> EntradaComplemento::verifica(const TNotaXML &n)
{
    // This guards a note that was never read: there is no number or no supplier.
    if (n.lancamento.isEmpty() || n.cdPessoa <= 0)
        return QStringLiteral("Selecione o fornecedor e importe o XML da nota de complemento.");
    // The key is checked in order: format, check digit, number, issuer; each step assumes the
    // previous one passed.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    if (!digitos.match(n.chave).hasMatch())
        return QStringLiteral("A chave de acesso da nota deve ter 44 dígitos.");
    if (!chaveAcessoValida(n.chave))
        return QStringLiteral("A chave de acesso da nota é inválida: o dígito verificador não confere.");
    // Positions 26 to 34 of the key hold the number, 7 to 20 the issuer's
    // CNPJ (or its CPF, zero-filled).
    if (n.chave.mid(25, 9) != n.lancamento)
        return QStringLiteral("O número da nota na chave de acesso é diferente do número da nota.");
    // A CPF issuer is zero-filled to 14 digits: "123.456.789-01" becomes "00012345678901",
    // compared with key positions 7 to 20.
    if (n.chave.mid(6, 14) != SomenteNumeros(n.documentoEmitente).rightJustified(14, u'0'))
        return QStringLiteral("O CNPJ ou CPF do emitente na chave de acesso é diferente do emitente da nota.");
    if (!n.emissao.isValid() || !n.entrada.isValid())
        return QStringLiteral("Informe as datas de emissão e de recebimento da nota.");
    // The same day for issue and receipt is allowed.
    if (n.entrada < n.emissao)
        return QStringLiteral("A data de recebimento não pode ser anterior à data de emissão da nota.");
    // The access key matches any row of Lancto, whatever its status or person. The number matches
    // only rows of status 'Y' for the same supplier.
    const int lancadas =
        m_db.scalar(QStringLiteral("select count(*) from Lancto where nrChvAcesso = :k or (dsLancamento = :n and "
                                   "dsStatus = 'Y' and cdPessoa = :p)"),
                    {{QStringLiteral("k"), n.chave}, {QStringLiteral("n"), n.lancamento},
                     {QStringLiteral("p"), n.cdPessoa}})
            .toInt();
    if (lancadas > 0)
        return QStringLiteral("Esta nota já foi lançada: a chave de acesso %1 já consta dos lançamentos.").arg(n.chave);
    return std::nullopt;
}

void EntradaComplemento::salva(const TNotaXML &n)
{
    // Holds the 90-second limit for the statements of this scope.
    TempoLimite tempo(m_db, kTempoLimite);
    m_db.transaction([&] {
        // The check runs inside the transaction, so the duplicate count and the insert share it; a
        // failing check throws before anything is inserted.
        if (const std::optional<QString> problema = verifica(n))
            throw ErroMostrado(*problema);
        // Only the number, supplier, key, dates, state, CFOP, ICMS and ST bases and values,
        // series, model and municipality come from the note. The rest are constants, among them
        // status 'Y' and situation 6, and the other amounts are zero.
        m_db.exec(
            QStringLiteral(
                "insert into Lancto (NotaDePedido, cdConvenio, dsLancamento_1, cdPaciente, CFOP_Estendido, AIDF, "
                "cdComissao, vlComissao, nrPedidoCompra, cdCobranca, dsLancamento, cdPessoa, nrChvAcesso, "
                "vlFreteConhecimento, vlValor, vlDesconto, vlAcrescimo, vlIcmsDesonerado, nrAliquotaIcms, vlFrete, "
                "vlValorProd, vlIPI_Nota, vlDespAcessorias, vlSeguro, vlPIS, vlCOFINS, dsFlag, dsStatus, cdTipo, "
                "dtEmissao, Dt_Efefiva_E_S, nrParcelas, dsUF, dsCFOP, nrBaseCalculoICMS, nrValorICMS, "
                "nrBaseICMSSub, nrICMSSub, nrFrete, dsSerie, dsModelo, Codigo_Municipio, dsDocContabil, IND_PGTO, "
                "dsEmitente, nrCod_Sit) values (0, null, null, null, null, null, null, null, null, null, :n, :p, :k, "
                "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '0', 'Y', 1, :emissao, :entrada, 1, :uf, :cfop, :bc, :icms, "
                ":bcst, :st, '9', :serie, :modelo, :municipio, 'S', '2', 'T', 6)"),
            {{QStringLiteral("n"), n.lancamento},
             {QStringLiteral("p"), n.cdPessoa},
             {QStringLiteral("k"), n.chave},
             {QStringLiteral("emissao"), m_db.bindable(n.emissao)},
             {QStringLiteral("entrada"), m_db.bindable(n.entrada)},
             {QStringLiteral("uf"), n.uf},
             {QStringLiteral("cfop"), n.CFOP},
             {QStringLiteral("bc"), dinheiro(n.bcICMS)},
             {QStringLiteral("icms"), dinheiro(n.vICMS)},
             {QStringLiteral("bcst"), dinheiro(n.bcSUBSTITUTO)},
             {QStringLiteral("st"), dinheiro(n.vSUBSTITUTO)},
             {QStringLiteral("serie"), n.serie},
             {QStringLiteral("modelo"), n.modelo},
             {QStringLiteral("municipio"), n.codigoMunicipio}});
    });
}

bool EntradaComplemento::exclui(const QString &lancamento, qint64 cdPessoa)
{
    TempoLimite tempo(m_db, kTempoLimite);
    bool excluido = false;
    m_db.transaction([&] {
        // Only rows of status 'Y' are deleted, so other documents with the same number and
        // supplier stay; the result is true when at least one row went.
        excluido = m_db.exec(QStringLiteral("delete from Lancto where dsLancamento = :n and cdPessoa = :p and "
                                            "dsStatus = 'Y'"),
                             {{QStringLiteral("n"), lancamento}, {QStringLiteral("p"), cdPessoa}})
            > 0;
    });
    return excluido;
}

} // namespace orvel::cadastros
