/*
 * Exercises the register validation against a database file rebuilt before every test: init opens
 * it through openTestDatabase and seeds a configuration row and three municipalities, and cleanup
 * closes it. The helpers rate, product and person insert minimal rows. Each test plants faulty
 * records next to near misses, then compares the rows ValidacaoCadastros::lista returns for one
 * Lista and, for some lists, the rows of relatorio, the printed form. The lista helper fixes the
 * reference date so date-windowed lists give the same result on any day. The last two tests drive
 * the correcoes functions and check that they change a single row and refuse bad input.
 */
#include "TestDb.h"

#include "erros/Erros.h"
#include "cadastros/ValidacaoCadastros.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

// The register validation's lists on small fixtures: each finds its planted
// fault and leaves the near miss beside it alone.
class TestValidacaoCadastros : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cstAndRate_data();
    void cstAndRate();
    void printedCstListComparesTheWholeSituation();
    void pisCofinsRates_data();
    void pisCofinsRates();
    void classesWithoutNatureOfRevenue();
    void municipalityFillIgnoresCaseAndAccents();
    void citiesListNamesTheRole();
    void nullClassificationDoesNotHideMissingNcm();
    void productsWithoutCstOrNoteDescription_data();
    void productsWithoutCstOrNoteDescription();
    void stateRegistrations();
    void stateFilterAppliesToBothKindsOfPerson_data();
    void stateFilterAppliesToBothKindsOfPerson();
    void companyNameMissing();
    void pendingReductionsOfTheLast35Days_data();
    void pendingReductionsOfTheLast35Days();
    void correctionsUpdateOneRow();
    void correctionRefusesTooLongText();

private:
    // Builds a fresh validation on each call, so each list reads the database as it stands at that
    // moment. The default reference date, 13/12/2026, is the same day
    // pendingReductionsOfTheLast35Days counts back from.
    Linhas lista(Lista qual, Situacao situacao = Situacao::Ativos, const QDate &hoje = QDate(2026, 12, 13))
    {
        return ValidacaoCadastros(*m_db, situacao, hoje).lista(qual);
    }
    QStringList codigos(const Linhas &linhas) const
    {
        // Keeps only the first column, the record's code, so tests can check which records were
        // listed and in what order without restating every column.
        QStringList out;
        for (const QStringList &l : linhas)
            out << l.first();
        return out;
    }
    void rate(const char *code, double value, double reduction = 0);
    void product(int code, const QVariant &situation, const char *rateCode, const QVariant &distRed = 0.0,
                 const char *active = "S");
    void person(int code, const char *name, const char *role, const char *kind, const QVariant &companyName,
                const QVariant &ie, const char *city = "São Paulo", const QVariant &municipality = "3550308",
                const char *active = "S", const char *uf = "SP");

    // Lives as long as the test object. init deletes and reopens the same database file inside it,
    // so each test starts from an empty database.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestValidacaoCadastros::init()
{
    const QString file = m_dir.filePath(QStringLiteral("cadastros.db"));
    // Deleting the previous test's file is what empties the database; cleanup has already closed
    // it by resetting m_db.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    // Gives the company's state, SP, and a campo_8 value; cstAndRate overwrites campo_8 with "" or
    // "D" to switch the distributor rules off or on.
    m_db->exec(QStringLiteral("insert into configuracao (cdConfiguracao, dsUF, campo_8) values (1, 'SP', '4711302')"));
    // Two SP cities and one RJ city, so the municipality fill can be checked against both the name
    // and the state.
    m_db->exec(QStringLiteral("insert into municipio (cdMunicipio, dsMunicipio, dsUf) values ('3550308', 'São Paulo', "
                              "'SP'), ('3304557', 'Rio de Janeiro', 'RJ'), ('3509502', 'Campinas', 'SP')"));
}

void TestValidacaoCadastros::cleanup()
{
    // Closing the connection here lets the next init delete the file.
    m_db.reset();
}

void TestValidacaoCadastros::rate(const char *code, double value, double reduction)
{
    // Each rate has a code, a value and a reduction percentage; only R18 in cstAndRate gets a
    // nonzero reduction.
    m_db->exec(QStringLiteral("insert into aliquotas (dsCodTributacao, vlValor, nrReducao) values (:c, :v, :r)"),
               {{"c", code}, {"v", value}, {"r", reduction}});
}

void TestValidacaoCadastros::product(int code, const QVariant &situation, const char *rateCode,
                                     const QVariant &distRed, const char *active)
{
    // Every product gets NCM 22021000 and its name also as the note description, e.g. code 3 gives
    // "PRODUTO 3" in both columns. Tests blank or change these columns afterwards to plant a
    // fault.
    m_db->exec(QStringLiteral("insert into produto (cdProduto, nmProduto, dsProdutoNota, dsMercosul, "
                              "dsSituacaoTributaria, dsCodTributacao, distRed, dsAtivo) values (:c, :n, :n, "
                              "'22021000', :s, :t, :d, :a)"),
               {{"c", code}, {"n", QStringLiteral("PRODUTO %1").arg(code)}, {"s", situation}, {"t", rateCode},
                {"d", distRed}, {"a", active}});
}

void TestValidacaoCadastros::person(int code, const char *name, const char *role, const char *kind,
                                    const QVariant &companyName, const QVariant &ie, const char *city,
                                    const QVariant &municipality, const char *active, const char *uf)
{
    // Pessoa holds the name, the role (ser), the kind (existir) and the active flag.
    m_db->exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa, ser, existir, dsAtivo) values (:c, :n, :r, :k, "
                              ":a)"),
               {{"c", code}, {"n", name}, {"r", role}, {"k", kind}, {"a", active}});
    // The kind's first letter picks P_Juridica for "J" and P_Fisica otherwise; that row holds the
    // company name and state registration.
    m_db->exec(QStringLiteral("insert into %1 (cdPessoa, nmRazao, dsInscricaoEstadual) values (:c, :r, :ie)")
                   .arg(QLatin1String(*kind == 'J' ? "P_Juridica" : "P_Fisica")),
               {{"c", code}, {"r", companyName}, {"ie", ie}});
    // The city is read as UTF-8 so accented names such as "São Paulo" reach the database intact
    // for the accent-insensitive match.
    m_db->exec(QStringLiteral("insert into Endereco (cdPessoa, dsCidade, dsUf, cdMunicipio) values (:c, :city, :uf, "
                              ":m)"),
               {{"c", code}, {"city", QString::fromUtf8(city)}, {"uf", uf}, {"m", municipality}});
}

void TestValidacaoCadastros::cstAndRate_data()
{
    QTest::addColumn<QString>("lineOfBusiness");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("rateCode");
    QTest::addColumn<double>("distRed");
    QTest::addColumn<QStringList>("flags"); // empty: not listed

    const QStringList none;
    // Each ERRO marks one planted fault. The first check answers to 060 without the FF code, the
    // second to 000 at a zero rate, the third to 030 or 041 with a rate, and the fourth to a
    // missing reduction.
    QTest::newRow("CST 030 with a rate") << "" << "030" << "T18" << 0.0 << QStringList{"OK", "OK", "ERRO", "OK"};
    QTest::newRow("CST 030 exempt") << "" << "030" << "I" << 0.0 << none;
    QTest::newRow("CST 060 without FF") << "" << "060" << "T18" << 0.0 << QStringList{"ERRO", "OK", "OK", "OK"};
    QTest::newRow("CST 060 with FF") << "" << "060" << "FF" << 0.0 << none;
    // Situation 160 with the lowercase code ff is expected to pass, so neither the leading digit
    // nor the code's case may raise a fault here.
    QTest::newRow("CST 060 with ff") << "" << "160" << "ff" << 0.0 << none;
    QTest::newRow("CST 000 without rate") << "" << "000" << "I" << 0.0 << QStringList{"OK", "ERRO", "OK", "OK"};
    QTest::newRow("CST 110 taxed") << "" << "110" << "T18" << 0.0 << none;
    QTest::newRow("CST 041 with a rate") << "" << "041" << "T18" << 0.0 << QStringList{"OK", "OK", "ERRO", "OK"};
    QTest::newRow("CST 020 without reduction") << "" << "020" << "T18" << 0.0 << QStringList{"OK", "OK", "OK", "ERRO"};
    QTest::newRow("CST 020 with reduction") << "" << "020" << "R18" << 0.0 << none;
    // With campo_8 set to "D", a 040 product needs a nonzero distRed, else the fourth check fails.
    // The rows after it show the rule covers only 040 exactly and only this setting, and that 020
    // without a reduction is then no fault.
    QTest::newRow("distributor: 040 without distRed")
        << "D" << "040" << "I" << 0.0 << QStringList{"OK", "OK", "OK", "ERRO"};
    QTest::newRow("distributor: 040 with distRed") << "D" << "040" << "I" << 5.0 << none;
    QTest::newRow("distributor: 020 without reduction is no fault") << "D" << "020" << "T18" << 0.0 << none;
    QTest::newRow("distributor: 140 is not 040") << "D" << "140" << "I" << 0.0 << none;
    QTest::newRow("not a distributor: 040 without distRed") << "" << "040" << "I" << 0.0 << none;
}

void TestValidacaoCadastros::cstAndRate()
{
    QFETCH(QString, lineOfBusiness);
    QFETCH(QString, situation);
    QFETCH(QString, rateCode);
    QFETCH(double, distRed);
    QFETCH(QStringList, flags);
    // Set before lista builds its validation, so the distributor rule sees this row's value.
    m_db->exec(QStringLiteral("update configuracao set campo_8 = :r"), {{"r", lineOfBusiness}});
    rate("T18", 18);
    rate("R18", 18, 33.33);
    rate("I", 0);
    rate("FF", 0);
    product(1, situation, rateCode.toLatin1().constData(), distRed);
    const Linhas linhas = lista(Lista::CstAliquota);
    // An empty flags list means the product must not be listed at all.
    if (flags.isEmpty()) {
        QVERIFY(linhas.isEmpty());
        return;
    }
    QCOMPARE(linhas.size(), 1);
    // A listed row is the code, the name, then the four checks.
    QCOMPARE(linhas.first(), QStringList({"1", "PRODUTO 1"}) + flags);
}

void TestValidacaoCadastros::printedCstListComparesTheWholeSituation()
{
    rate("T18", 18);
    rate("I", 0);
    product(1, "030", "T18"); // on the page only: the printed list leaves 030 out
    product(2, "140", "T18"); // on the page only: printed, 140 is not 040
    product(3, "040", "T18");
    product(4, "060", "T18");
    // The on-screen list flags all four products.
    QCOMPARE(codigos(lista(Lista::CstAliquota)), QStringList({"1", "2", "3", "4"}));
    // The printed form leaves out 1 and 2 and keeps 3, a 040 with a rate, and 4, a 060 without FF.
    // Its rows carry three checks instead of four.
    const reports::Listagem impressa = ValidacaoCadastros(*m_db, Situacao::Ativos).relatorio(Lista::CstAliquota);
    QCOMPARE(impressa.titulo, QStringLiteral("INCONSISTÊNCIAS ENTRE CST E ALÍQUOTAS"));
    QCOMPARE(impressa.colunas.size(), 5);
    QCOMPARE(impressa.linhas, QList<QStringList>({{"3", "PRODUTO 3", "OK", "OK", "ERRO"},
                                                  {"4", "PRODUTO 4", "ERRO", "OK", "OK"}}));
}

void TestValidacaoCadastros::pisCofinsRates_data()
{
    QTest::addColumn<QString>("pis");
    QTest::addColumn<double>("pisRate");
    QTest::addColumn<QString>("cofins");
    QTest::addColumn<double>("cofinsRate");
    QTest::addColumn<bool>("onThePage");
    QTest::addColumn<bool>("printed");

    // On the page, a 01 situation at zero and a negative rate under a 02 text are faults. Printed,
    // a 04 situation at zero is one too, while 06 at zero is neither.
    QTest::newRow("PIS 01 at zero") << "01" << 0.0 << "01" << 7.6 << true << true;
    QTest::newRow("COFINS 02 negative") << "01" << 1.65 << "02 - aliquota diferenciada" << -1.0 << true << true;
    QTest::newRow("both taxed") << "01" << 1.65 << "01" << 7.6 << false << false;
    QTest::newRow("04 at zero: printed only") << "04" << 0.0 << "04" << 0.0 << false << true;
    QTest::newRow("06 at zero") << "06" << 0.0 << "06" << 0.0 << false << false;
}

void TestValidacaoCadastros::pisCofinsRates()
{
    QFETCH(QString, pis);
    QFETCH(double, pisRate);
    QFETCH(QString, cofins);
    QFETCH(double, cofinsRate);
    QFETCH(bool, onThePage);
    QFETCH(bool, printed);
    // A single fiscal class, code 7, with NCM 22021000 and this row's situations and rates.
    m_db->exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao, dsPis, nrPis, dsCofins, nrCofins) "
                              "values (7, '22021000', :p, :pr, :c, :cr)"),
               {{"p", pis}, {"pr", pisRate}, {"c", cofins}, {"cr", cofinsRate}});
    const Linhas pagina = lista(Lista::AliquotaPisCofins);
    QCOMPARE(pagina.size(), onThePage ? 1 : 0);
    // A listed row shows the class code, the NCM, then each situation as stored with its rate
    // formatted by Valor to two decimals.
    if (onThePage)
        QCOMPARE(pagina.first(), QStringList({"7", "22021000", pis, Valor::deDouble(pisRate).texto(2), cofins,
                                              Valor::deDouble(cofinsRate).texto(2)}));
    const reports::Listagem impressa = ValidacaoCadastros(*m_db, Situacao::Ativos).relatorio(Lista::AliquotaPisCofins);
    QCOMPARE(impressa.linhas.size(), printed ? 1 : 0);
}

// A class whose own situations or whose products' sales are without
// contribution (04, 06, 07, 08, 09) and that has no nature-of-revenue code.
void TestValidacaoCadastros::classesWithoutNatureOfRevenue()
{
    // Classes 1 and 3 have a situation without contribution of their own and no usable nature
    // code: null, or a single blank for class 3. Class 2 has the same situations as class 1 but
    // carries a nature code, so it passes. Classes 4 to 6 are taxed under 01.
    m_db->exec(QStringLiteral(
        "insert into clfiscal (cdCodigo, cdClassificacao, dsPis, dsCofins, dsCodigoNaturezaReceita) values "
        "(1, '22021000', '04', '04', null), (2, '22011000', '04', '04', '201'), (3, '10063021', '01', '06', ' '), "
        "(4, '19053100', '01', '01', null), (5, '22030000', '01', '01', ''), (6, '34011190', '01', '01', null)"));
    // Class 5 has no situation of its own without contribution, but its
    // product was sold under 04; class 6's product under 05 (suspension, no
    // nature asked).
    m_db->exec(QStringLiteral("insert into produto (cdProduto, nmProduto, cdClassificacaoFiscal) values (50, 'A', 5), "
                              "(60, 'B', 6), (40, 'C', 4)"));
    // Sales items tie products to the COFINS situation they were sold under. Product 50 sold under
    // 04 pulls class 5 in despite its own 01, while product 40 sold under 01 leaves class 4 out.
    m_db->exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, "
                              "dsPis_CST, dsCofins_CST) values ('1', 'V', 1, 1, 50, '01', '04'), ('1', 'V', 1, 2, 60, "
                              "'05', '05'), ('1', 'V', 1, 3, 40, '01', '01')"));
    const Linhas linhas = lista(Lista::NaturezaReceita);
    // Rows show each class's own situations, so class 5 appears with 01 and 01 although a sale
    // under 04 is what listed it.
    QCOMPARE(linhas, (Linhas{{"1", "22021000", "04", "04"}, {"3", "10063021", "01", "06"}, {"5", "22030000", "01", "01"}}));
    const reports::Listagem impressa = ValidacaoCadastros(*m_db, Situacao::Ativos).relatorio(Lista::NaturezaReceita);
    // The printed list has exactly the same rows.
    QCOMPARE(impressa.linhas, linhas);
}

void TestValidacaoCadastros::municipalityFillIgnoresCaseAndAccents()
{
    // Persons 1 and 2 should be filled: one has an unaccented lowercase name, the other an
    // uppercase accented one with a code too short to count, 355. Person 3's city exists only in
    // SP but its address is in RJ, person 4's city is not in the table, and person 5 already has a
    // seven-digit code.
    person(1, "CLIENTE SEM ACENTO", "C", "J", "CLIENTE", "", "Sao paulo", QVariant());
    person(2, "CLIENTE CODIGO CURTO", "C", "J", "CLIENTE", "", "SÃO PAULO", "355");
    person(3, "CLIENTE OUTRO ESTADO", "C", "J", "CLIENTE", "", "São Paulo", QVariant(), "S", "RJ");
    person(4, "CLIENTE CIDADE DESCONHECIDA", "C", "J", "CLIENTE", "", "Sao Paulo do Norte", QVariant());
    person(5, "CLIENTE COM CODIGO", "C", "J", "CLIENTE", "", "Campinas", "3550308");

    ValidacaoCadastros validacao(*m_db, Situacao::Ativos);
    // Returns the number of addresses it filled, here persons 1 and 2.
    QCOMPARE(validacao.preencheMunicipios(), 2);
    const auto municipio = [&](int pessoa) {
        return m_db->scalar(QStringLiteral("select cdMunicipio from Endereco where cdPessoa = :p"), {{"p", pessoa}})
            .toString();
    };
    QCOMPARE(municipio(1), QStringLiteral("3550308"));
    QCOMPARE(municipio(2), QStringLiteral("3550308"));
    QVERIFY(municipio(3).isEmpty()); // São Paulo is not a municipality of RJ
    QCOMPARE(municipio(5), QStringLiteral("3550308")); // a full code is left as it is
    // After the fill, only the two addresses still without a municipality, 3 and 4, are listed;
    // person 5 is not.
    QCOMPARE(codigos(validacao.lista(Lista::Cidades)), QStringList({"3", "4"}));
}

void TestValidacaoCadastros::citiesListNamesTheRole()
{
    // All three cities are unknown, but only the supplier (F) and the client (C) are listed; role
    // P is left out. A row is the code, the name, the role spelled out, the state, the city and
    // the stored municipality code, empty for a null and 12 as stored.
    person(1, "FORNECEDOR", "F", "J", "FORNECEDOR", "", "Lugar Nenhum", QVariant());
    person(2, "CLIENTE", "C", "F", QVariant(), "", "Lugar Nenhum", "12");
    person(3, "OUTRO", "P", "F", QVariant(), "", "Lugar Nenhum", QVariant());
    QCOMPARE(lista(Lista::Cidades), QList<QStringList>({{"1", "FORNECEDOR", "FORNECEDOR", "SP", "Lugar Nenhum", ""},
                                                        {"2", "CLIENTE", "CLIENTE", "SP", "Lugar Nenhum", "12"}}));
}

void TestValidacaoCadastros::nullClassificationDoesNotHideMissingNcm()
{
    // Class 2 has a null classification. In SQL a "not in" test against a list holding a null is
    // never true, yet product 2 must still be found.
    m_db->exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao) values (1, '22021000'), (2, null)"));
    product(1, "000", "T18"); // 22021000: registered
    product(2, "000", "T18");
    product(3, "000", "T18");
    product(4, "000", "T18", 0.0, "N");
    // Products 2 and 4 get an NCM no class has; product 4 is inactive.
    m_db->exec(QStringLiteral("update produto set dsMercosul = '99999999' where cdProduto in (2, 4)"));
    // Product 3 has no NCM at all and is not in this list.
    m_db->exec(QStringLiteral("update produto set dsMercosul = null where cdProduto = 3"));
    // A row is the product code and its NCM; the situation argument picks active, inactive or all
    // products.
    QCOMPARE(lista(Lista::Ncm), QList<QStringList>({{"2", "99999999"}}));
    QCOMPARE(codigos(lista(Lista::Ncm, Situacao::Inativos)), QStringList({"4"}));
    QCOMPARE(codigos(lista(Lista::Ncm, Situacao::Todos)), QStringList({"2", "4"}));
}

void TestValidacaoCadastros::productsWithoutCstOrNoteDescription_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("column");

    // The list is stored as an int and cast back with Lista(list); column names the product field
    // that list checks.
    QTest::newRow("without CST") << int(Lista::ProdutosSemCst) << "dsSituacaoTributaria";
    QTest::newRow("without note description") << int(Lista::ProdutosSemDescricaoNota) << "dsProdutoNota";
}

void TestValidacaoCadastros::productsWithoutCstOrNoteDescription()
{
    QFETCH(int, list);
    QFETCH(QString, column);
    for (int code = 1; code <= 4; ++code)
        product(code, "000", "T18");
    const QString update = QStringLiteral("update produto set %1 = %2 where cdProduto = %3");
    // Null, empty and all-blank values all count as missing; product 4 keeps its value and is not
    // listed.
    m_db->exec(update.arg(column, QStringLiteral("null"), QStringLiteral("1")));
    m_db->exec(update.arg(column, QStringLiteral("''"), QStringLiteral("2")));
    m_db->exec(update.arg(column, QStringLiteral("'   '"), QStringLiteral("3")));
    QCOMPARE(lista(Lista(list)), QList<QStringList>({{"1", "PRODUTO 1"}, {"2", "PRODUTO 2"}, {"3", "PRODUTO 3"}}));
}

void TestValidacaoCadastros::stateRegistrations()
{
    // Only the last digit tells 2 from 6: 110042490114 passes, while 110042490115 is listed, and
    // so is the dotted form of the valid number. ISENTO is listed, an empty registration stays off
    // the page, and role P is not checked.
    person(1, "PONTUADA", "F", "J", "PONTUADA", "110.042.490.114");
    person(2, "VALIDA", "F", "J", "VALIDA", "110042490114");
    person(3, "VAZIA", "C", "J", "VAZIA", "");
    person(4, "ISENTO", "C", "J", "ISENTO", "ISENTO");
    person(5, "PRODUTOR", "F", "F", QVariant(), "110042490115");
    person(6, "DIGITO ERRADO", "C", "J", "X", "110042490115");
    person(7, "OUTRO PAPEL", "P", "J", "X", "1");
    // A row is the code, the name and the registration as stored.
    QCOMPARE(lista(Lista::InscricaoEstadual), QList<QStringList>({{"1", "PONTUADA", "110.042.490.114"},
                                                                  {"4", "ISENTO", "ISENTO"},
                                                                  {"5", "PRODUTOR", "110042490115"},
                                                                  {"6", "DIGITO ERRADO", "110042490115"}}));
    // The printed list also shows the empty ones.
    const reports::Listagem impressa = ValidacaoCadastros(*m_db, Situacao::Ativos).relatorio(Lista::InscricaoEstadual);
    QCOMPARE(codigos(impressa.linhas), QStringList({"1", "3", "4", "5", "6"}));
}

void TestValidacaoCadastros::stateFilterAppliesToBothKindsOfPerson_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("Ativos") << int(Situacao::Ativos) << QStringList{"1", "3"};
    QTest::newRow("Inativos") << int(Situacao::Inativos) << QStringList{"2", "4"};
    QTest::newRow("Todos") << int(Situacao::Todos) << QStringList{"1", "2", "3", "4"};
}

void TestValidacaoCadastros::stateFilterAppliesToBothKindsOfPerson()
{
    QFETCH(int, situacao);
    QFETCH(QStringList, listed);
    // The dotted registration gets every person listed. Only the kind and the active flag vary, so
    // the rows show the situation filter reaching both P_Juridica and P_Fisica.
    person(1, "JURIDICA ATIVA", "F", "J", "A", "1.1", "São Paulo", "3550308", "S");
    person(2, "JURIDICA INATIVA", "F", "J", "B", "1.1", "São Paulo", "3550308", "N");
    person(3, "FISICA ATIVA", "F", "F", QVariant(), "1.1", "São Paulo", "3550308", "S");
    person(4, "FISICA INATIVA", "F", "F", QVariant(), "1.1", "São Paulo", "3550308", "N");
    QCOMPARE(codigos(lista(Lista::InscricaoEstadual, Situacao(situacao))), listed);
}

void TestValidacaoCadastros::companyNameMissing()
{
    // Null and empty company names both count as missing, and the client and supplier lists are
    // split by role.
    person(1, "ZECA CLIENTE", "C", "J", QVariant(), "");
    person(2, "ANA CLIENTE", "C", "J", "", "");
    person(3, "BIA CLIENTE", "C", "J", "BIA LTDA", "");
    person(4, "CARLOS FORNECEDOR", "F", "J", QVariant(), "");
    person(5, "INATIVO CLIENTE", "C", "J", QVariant(), "", "São Paulo", "3550308", "N");
    QCOMPARE(lista(Lista::ClientesSemRazao), QList<QStringList>({{"2", "ANA CLIENTE"}, {"1", "ZECA CLIENTE"}}));
    QCOMPARE(lista(Lista::FornecedoresSemRazao), QList<QStringList>({{"4", "CARLOS FORNECEDOR"}}));
    QCOMPARE(codigos(lista(Lista::ClientesSemRazao, Situacao::Todos)), QStringList({"2", "5", "1"}));
}

void TestValidacaoCadastros::pendingReductionsOfTheLast35Days_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("withTotals");
    QTest::addColumn<bool>("listed");

    // Days are counted back from 13/12/2026. One and 35 days ago are inside the window; 36 days
    // ago and today are not. A day whose totals were stored is not pending.
    QTest::newRow("yesterday") << 1 << false << true;
    QTest::newRow("35 days ago") << 35 << false << true;
    QTest::newRow("36 days ago") << 36 << false << false;
    QTest::newRow("today") << 0 << false << false;
    QTest::newRow("with partial totals") << 10 << true << false;
}

void TestValidacaoCadastros::pendingReductionsOfTheLast35Days()
{
    QFETCH(int, daysAgo);
    QFETCH(bool, withTotals);
    QFETCH(bool, listed);
    const QDate hoje(2026, 12, 13);
    const QDate dia = hoje.addDays(-daysAgo);
    // Two R5 items of printer BE01 on the same day must still give a single row.
    const QString item = QStringLiteral("insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCoo) values (:e, :d, :c)");
    m_db->exec(item, {{"e", "BE01"}, {"d", dia}, {"c", "000001"}});
    m_db->exec(item, {{"e", "BE01"}, {"d", dia}, {"c", "000002"}});
    // Another printer's totals that day are not this one's.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento) values ('BE02', :d)"), {{"d", dia}});
    if (withTotals)
        m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento) values ('BE01', :d)"),
                   {{"d", dia}});
    const Linhas linhas = lista(Lista::ReducoesPendentes, Situacao::Ativos, hoje);
    // A row is the printer's serial and the day as dd/MM/yyyy, e.g. 35 days back gives 08/11/2026.
    QCOMPARE(linhas, listed ? QList<QStringList>({{"BE01", dia.toString(QStringLiteral("dd/MM/yyyy"))}})
                            : QList<QStringList>());
}

void TestValidacaoCadastros::correctionsUpdateOneRow()
{
    product(1, "000", "T18");
    product(2, "000", "T18");
    m_db->exec(QStringLiteral("update produto set dsProdutoNota = null"));
    // descricaoNota takes the product code as text and sets only that product's note description,
    // so product 2 stays listed.
    correcoes::descricaoNota(*m_db, QStringLiteral("1"), QStringLiteral("REFRIGERANTE COLA 2L"));
    QCOMPARE(lista(Lista::ProdutosSemDescricaoNota), QList<QStringList>({{"2", "PRODUTO 2"}}));
    QCOMPARE(m_db->scalar(QStringLiteral("select dsProdutoNota from produto where cdProduto = 1")).toString(),
             QStringLiteral("REFRIGERANTE COLA 2L"));

    person(10, "CLIENTE", "C", "J", QVariant(), "");
    person(11, "OUTRO CLIENTE", "C", "J", QVariant(), "");
    // Quotes and SQL in the text are data.
    const QString razao = QStringLiteral("D'ÁVILA & CIA'; delete from Pessoa; --");
    // The name is stored exactly as given. Person 11 still being listed shows that only one row
    // changed and that Pessoa kept its rows.
    correcoes::razaoSocial(*m_db, QStringLiteral("10"), razao);
    QCOMPARE(m_db->scalar(QStringLiteral("select nmRazao from P_Juridica where cdPessoa = 10")).toString(), razao);
    QCOMPARE(codigos(lista(Lista::ClientesSemRazao)), QStringList({"11"}));
}

void TestValidacaoCadastros::correctionRefusesTooLongText()
{
    person(10, "CLIENTE", "C", "J", QVariant(), "");
    // A 101-character company name throws ErroMostrado.
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, correcoes::razaoSocial(*m_db, QStringLiteral("10"), QString(101, u'A')));
    // So does a code carrying anything beyond the number.
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, correcoes::razaoSocial(*m_db, QStringLiteral("10 or 1=1"), QStringLiteral("A")));
    // Neither refused call may have written anything, so the name stays null.
    QVERIFY(m_db->scalar(QStringLiteral("select nmRazao from P_Juridica where cdPessoa = 10")).isNull());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestValidacaoCadastros)
#include "tst_validacaocadastros.moc"
