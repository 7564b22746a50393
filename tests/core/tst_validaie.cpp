// State registration (IE) check digits per state, and the federal CNPJ and
// CPF check digits. Every valid row below was checked by hand against the
// state's weights; the invalid rows change one digit of a valid one.

#include "fields/Documentos.h"
#include "fields/ValidaIE.h"

#include <QTest>

using namespace orvel;

class TstValidaIE : public QObject {
    Q_OBJECT

private slots:
    void validaIE_data();
    void validaIE();

    void cnpjCpf_data();
    void cnpjCpf();
    void digitos();
};

void TstValidaIE::validaIE_data()
{
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("valida");

    // --- Valid registrations -------------------------------------------------
    // SP: weights 1,3,4,5,6,7,8,10 give 164, remainder 10 -> digit 0; then
    // 3,2,10,9,8,7,6,5,4,3,2 give 125, remainder 4.
    QTest::newRow("SP") << QStringLiteral("110042490114") << QStringLiteral("SP") << true;
    // MG: digit sums of 0,6,2,3,0,7,9,0,4,0,0 x 1,2,1,1,2,1,2,1,2,1,2 = 32 -> 8;
    // 3,2,11,10,9,8,7,6,5,4,3,2 give 219, 219 mod 11 = 10 -> 1.
    QTest::newRow("MG") << QStringLiteral("0623079040081") << QStringLiteral("MG") << true;
    // BA, first digit 1: modulus 10. Digits 1-7 (0123456 after padding) x 8..2
    // = 77 -> 3 (the last digit); with it x 9..2 = 104 -> 6 (the one before).
    QTest::newRow("BA eight digits, modulus 10") << QStringLiteral("12345663") << QStringLiteral("BA") << true;
    // BA, first digit 6: modulus 11. 0612345 x 8..2 = 92 -> 7; 06123457 x 9..2
    // = 127 -> 5.
    QTest::newRow("BA eight digits, modulus 11") << QStringLiteral("61234557") << QStringLiteral("BA") << true;
    // BA nine digits: 1000003 x 8..2 = 14 -> 6; 10000036 x 9..2 = 30 -> 0.
    QTest::newRow("BA nine digits, modulus 10") << QStringLiteral("100000306") << QStringLiteral("BA") << true;
    // RO nine digits: 6,2,5,2,1 x 6,5,4,3,2 = 74, 74 mod 11 = 8 -> 3.
    QTest::newRow("RO nine digits") << QStringLiteral("101625213") << QStringLiteral("RO") << true;
    // RO fourteen digits: the same 74 with weights 6,5,4,3,2,9,...,2 -> 3.
    QTest::newRow("RO fourteen digits") << QStringLiteral("00000000625213") << QStringLiteral("RO") << true;
    // Only the fourteen-digit form holds: 1x6 + 74 = 80, 80 mod 11 = 3 -> 8,
    // while its last nine digits give 3 under the old form.
    QTest::newRow("RO fourteen digits, second form only")
        << QStringLiteral("10000000625218") << QStringLiteral("RO") << true;
    // RO keeps 11 - 0 = 11 as 1 (other states would make it 0): 1x6+1x5 = 11.
    QTest::newRow("RO remainder 0 gives 1") << QStringLiteral("101110001") << QStringLiteral("RO") << true;
    // PR: 3,2,7,6,5,4,3,2 give 138 -> 5; 4,3,2,7,6,5,4,3,2 give 166, remainder 1 -> 0.
    QTest::newRow("PR") << QStringLiteral("1234567850") << QStringLiteral("PR") << true;
    // RJ: 9 x (2+7+6+5+4+3+2) = 261, remainder 8 -> 3.
    QTest::newRow("RJ") << QStringLiteral("99999993") << QStringLiteral("RJ") << true;
    // A longer registration keeps its last eight digits.
    QTest::newRow("RJ longer keeps the last digits") << QStringLiteral("199999993") << QStringLiteral("RJ") << true;
    // RS: 2,9,8,7,6,5,4,3,2 give 207, remainder 9 -> 2.
    QTest::newRow("RS") << QStringLiteral("2243658792") << QStringLiteral("RS") << true;
    // DF: 4,3,2,9,8,7,6,5,4,3,2 give 34, remainder 1 -> 0; 5,4,...,2 give 46 -> 9.
    QTest::newRow("DF") << QStringLiteral("0730000100109") << QStringLiteral("DF") << true;
    QTest::newRow("AC same rule as DF") << QStringLiteral("0730000100109") << QStringLiteral("AC") << true;
    // AC: 120, remainder 10 -> 1; 141, remainder 9 -> 2.
    QTest::newRow("AC") << QStringLiteral("0100482300112") << QStringLiteral("AC") << true;
    // AL: 9..2 give 58, times 10 = 580, remainder 8 (the remainder itself).
    QTest::newRow("AL") << QStringLiteral("240000048") << QStringLiteral("AL") << true;
    // RN: 54 x 10 = 540, remainder 1.
    QTest::newRow("RN") << QStringLiteral("200400401") << QStringLiteral("RN") << true;
    // AP 03000001..03017000 starts the sum at 5: 74 + 5 = 79, remainder 2 -> 9.
    QTest::newRow("AP first range") << QStringLiteral("030123459") << QStringLiteral("AP") << true;
    // AP 03017001..03019022 starts at 9 and 11 becomes 1: 79 + 9 = 88 -> 11 -> 1.
    QTest::newRow("AP second range") << QStringLiteral("030180301") << QStringLiteral("AP") << true;
    // AP above the ranges starts at 0: 87, remainder 10 -> 1.
    QTest::newRow("AP outside the ranges") << QStringLiteral("030190231") << QStringLiteral("AP") << true;
    // GO: 9..2 give 202, remainder 4 -> 7.
    QTest::newRow("GO") << QStringLiteral("109876547") << QStringLiteral("GO") << true;
    // GO 10103105..10119997: 11 - 1 = 10 becomes 1 (34, remainder 1).
    QTest::newRow("GO range, 10 becomes 1") << QStringLiteral("101100061") << QStringLiteral("GO") << true;
    // The same number elsewhere: 10 becomes 0.
    QTest::newRow("CE, 10 becomes 0") << QStringLiteral("101100060") << QStringLiteral("CE") << true;
    // GO 11094402: 111, remainder 1 -> 0, and 1 is accepted as well.
    QTest::newRow("GO 11094402 with 0") << QStringLiteral("110944020") << QStringLiteral("GO") << true;
    QTest::newRow("GO 11094402 with 1") << QStringLiteral("110944021") << QStringLiteral("GO") << true;
    QTest::newRow("CE common rule") << QStringLiteral("109876547") << QStringLiteral("CE") << true;
    // MA: 50, remainder 6 -> 5; starts with 12.
    QTest::newRow("MA") << QStringLiteral("120000385") << QStringLiteral("MA") << true;
    // MS: 169, remainder 4 -> 7; starts with 28.
    QTest::newRow("MS") << QStringLiteral("283115947") << QStringLiteral("MS") << true;
    // PA: 292, remainder 6 -> 5; starts with 15.
    QTest::newRow("PA") << QStringLiteral("159999995") << QStringLiteral("PA") << true;
    // MT eleven digits, padded with zeros in front: 35, remainder 2 -> 9.
    QTest::newRow("MT padded") << QStringLiteral("130000019") << QStringLiteral("MT") << true;
    QTest::newRow("MT full length") << QStringLiteral("00130000019") << QStringLiteral("MT") << true;
    // PE: 5,4,3,2,1,9,8,7,6,5,4,3,2 give 57, remainder 2 -> 9.
    QTest::newRow("PE") << QStringLiteral("18100100000049") << QStringLiteral("PE") << true;
    // TO: 9,8,0,0,7,6,5,4,3,2 give 170, remainder 5 -> 6.
    QTest::newRow("TO") << QStringLiteral("29010227836") << QStringLiteral("TO") << true;
    // RR: modulus 9, weights 1..8 give 105, remainder 6; starts with 24.
    QTest::newRow("RR") << QStringLiteral("240061536") << QStringLiteral("RR") << true;
    QTest::newRow("blanks around are trimmed") << QStringLiteral(" 110042490114 ") << QStringLiteral("SP") << true;

    // --- Wrong check digit ---------------------------------------------------
    QTest::newRow("SP last digit") << QStringLiteral("110042490115") << QStringLiteral("SP") << false;
    QTest::newRow("SP ninth digit") << QStringLiteral("110042491114") << QStringLiteral("SP") << false;
    QTest::newRow("MG last digit") << QStringLiteral("0623079040082") << QStringLiteral("MG") << false;
    QTest::newRow("MG twelfth digit") << QStringLiteral("0623079040091") << QStringLiteral("MG") << false;
    QTest::newRow("BA modulus 10 last digit") << QStringLiteral("12345664") << QStringLiteral("BA") << false;
    QTest::newRow("BA modulus 11 last digit") << QStringLiteral("61234558") << QStringLiteral("BA") << false;
    QTest::newRow("RO nine digits") << QStringLiteral("101625214") << QStringLiteral("RO") << false;
    QTest::newRow("RO fourteen digits") << QStringLiteral("00000000625214") << QStringLiteral("RO") << false;
    QTest::newRow("RO remainder 0 written as 0") << QStringLiteral("101110000") << QStringLiteral("RO") << false;
    QTest::newRow("PR") << QStringLiteral("1234567851") << QStringLiteral("PR") << false;
    QTest::newRow("RJ") << QStringLiteral("99999994") << QStringLiteral("RJ") << false;
    QTest::newRow("RS") << QStringLiteral("2243658793") << QStringLiteral("RS") << false;
    QTest::newRow("DF") << QStringLiteral("0730000100100") << QStringLiteral("DF") << false;
    QTest::newRow("AC") << QStringLiteral("0100482300113") << QStringLiteral("AC") << false;
    QTest::newRow("AL") << QStringLiteral("240000049") << QStringLiteral("AL") << false;
    QTest::newRow("RN") << QStringLiteral("200400402") << QStringLiteral("RN") << false;
    QTest::newRow("AP") << QStringLiteral("030123450") << QStringLiteral("AP") << false;
    QTest::newRow("AP second range, 11 written as 0") << QStringLiteral("030180300") << QStringLiteral("AP") << false;
    QTest::newRow("GO") << QStringLiteral("109876548") << QStringLiteral("GO") << false;
    QTest::newRow("GO range, 10 written as 0") << QStringLiteral("101100060") << QStringLiteral("GO") << false;
    QTest::newRow("GO 11094402 with 2") << QStringLiteral("110944022") << QStringLiteral("GO") << false;
    QTest::newRow("CE does not accept 11094402 with 1") << QStringLiteral("110944021") << QStringLiteral("CE")
                                                        << false;
    QTest::newRow("PE") << QStringLiteral("18100100000040") << QStringLiteral("PE") << false;
    QTest::newRow("TO") << QStringLiteral("29010227837") << QStringLiteral("TO") << false;
    QTest::newRow("RR") << QStringLiteral("240061537") << QStringLiteral("RR") << false;
    QTest::newRow("MT") << QStringLiteral("130000010") << QStringLiteral("MT") << false;

    // --- Right check digit, wrong leading digits -----------------------------
    QTest::newRow("MA must start with 12") << QStringLiteral("109876547") << QStringLiteral("MA") << false;
    QTest::newRow("AP must start with 03") << QStringLiteral("109876547") << QStringLiteral("AP") << false;
    QTest::newRow("DF must start with 07") << QStringLiteral("0100482300112") << QStringLiteral("DF") << false;
    // 1 x 1 = 1, remainder 1 under modulus 9.
    QTest::newRow("RR must start with 24") << QStringLiteral("100000001") << QStringLiteral("RR") << false;

    // --- Not a registration of digits, or no such state ----------------------
    QTest::newRow("dots and dash") << QStringLiteral("110.042.490.114") << QStringLiteral("SP") << false;
    QTest::newRow("dash") << QStringLiteral("1234567-850") << QStringLiteral("PR") << false;
    QTest::newRow("slash") << QStringLiteral("062.307.904/0081") << QStringLiteral("MG") << false;
    QTest::newRow("letters") << QStringLiteral("ISENTO") << QStringLiteral("SP") << false;
    QTest::newRow("full-width digits") << QStringLiteral("９９９９９９９３") << QStringLiteral("RJ") << false;
    QTest::newRow("inner blank") << QStringLiteral("9999 9993") << QStringLiteral("RJ") << false;
    QTest::newRow("lower-case state") << QStringLiteral("110042490114") << QStringLiteral("sp") << false;
    QTest::newRow("mixed-case state") << QStringLiteral("99999993") << QStringLiteral("Rj") << false;
    QTest::newRow("unknown state") << QStringLiteral("99999993") << QStringLiteral("XX") << false;
    QTest::newRow("empty state") << QStringLiteral("99999993") << QString() << false;
    QTest::newRow("empty registration") << QString() << QStringLiteral("SP") << false;
    QTest::newRow("blank registration") << QStringLiteral("   ") << QStringLiteral("RJ") << false;
}

void TstValidaIE::validaIE()
{
    QFETCH(QString, ie);
    QFETCH(QString, uf);
    QFETCH(bool, valida);

    QCOMPARE(ValidaIE(ie, uf), valida);
}

void TstValidaIE::cnpjCpf_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("cnpj"); // which check applies
    QTest::addColumn<bool>("valido");

    // 1,1,2,2,2,3,3,3,0,0,0,1 x 5,4,3,2,9,8,7,6,5,4,3,2 = 102, remainder 3 -> 8;
    // with the 8, x 6,5,...,2 = 120, remainder 10 -> 1.
    QTest::newRow("CNPJ punctuated") << QStringLiteral("11.222.333/0001-81") << true << true;
    QTest::newRow("CNPJ digits only") << QStringLiteral("11222333000181") << true << true;
    QTest::newRow("CNPJ second digit wrong") << QStringLiteral("11222333000182") << true << false;
    QTest::newRow("CNPJ first digit wrong") << QStringLiteral("11222333000191") << true << false;
    QTest::newRow("CNPJ too short") << QStringLiteral("1122233300018") << true << false;
    QTest::newRow("CNPJ all zeros") << QStringLiteral("00000000000000") << true << false;
    QTest::newRow("CNPJ empty") << QString() << true << false;

    // 5,2,9,9,8,2,2,4,7 x 10..2 = 295, remainder 9 -> 2; then x 11..2 = 347,
    // remainder 6 -> 5.
    QTest::newRow("CPF punctuated") << QStringLiteral("529.982.247-25") << false << true;
    QTest::newRow("CPF last digit wrong") << QStringLiteral("52998224726") << false << false;
    // 1x10 + 1x2 = 12, remainder 1 -> 0; 1x11 + 1x3 = 14, remainder 3 -> 8.
    QTest::newRow("CPF remainder below 2 gives 0") << QStringLiteral("10000000108") << false << true;
    QTest::newRow("CPF remainder below 2, digit written as 1") << QStringLiteral("10000000118") << false << false;
    // Repeated digits pass the arithmetic but are not registrations.
    QTest::newRow("CPF all ones") << QStringLiteral("11111111111") << false << false;
    QTest::newRow("CPF all zeros") << QStringLiteral("00000000000") << false << false;
    QTest::newRow("CPF too long") << QStringLiteral("529982247250") << false << false;
    QTest::newRow("CPF given as CNPJ") << QStringLiteral("52998224725") << true << false;
}

void TstValidaIE::cnpjCpf()
{
    QFETCH(QString, numero);
    QFETCH(bool, cnpj);
    QFETCH(bool, valido);

    QCOMPARE(cnpj ? cnpjValido(numero) : cpfValido(numero), valido);
}

void TstValidaIE::digitos()
{
    QCOMPARE(digitosCnpj(QStringLiteral("112223330001")), QStringLiteral("81"));
    QCOMPARE(digitosCpf(QStringLiteral("529982247")), QStringLiteral("25"));
    QCOMPARE(digitosCpf(QStringLiteral("100000001")), QStringLiteral("08"));
}

QTEST_GUILESS_MAIN(TstValidaIE)
#include "tst_validaie.moc"
