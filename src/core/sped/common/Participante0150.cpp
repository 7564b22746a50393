/*
 * Builds register 0150 lines from participant rows. Column positions are found by name once per
 * cursor, and each row is then read by those positions.
 */
#include "Participante0150.h"

namespace orvel::sped {

ColunasParticipante ColunasParticipante::de(const Cursor &c)
{
    return {c.coluna(QStringLiteral("COD_PART")),     c.coluna(QStringLiteral("NOME")),
            c.coluna(QStringLiteral("CNPJ")),         c.coluna(QStringLiteral("CPF")),
            c.coluna(QStringLiteral("IE")),           c.coluna(QStringLiteral("cdMunicipio")),
            c.coluna(QStringLiteral("nmLogradouro")), c.coluna(QStringLiteral("nrNumero")),
            c.coluna(QStringLiteral("dsComplemento")), c.coluna(QStringLiteral("dsBairro"))};
}

SpedLine linhaDoParticipante(const Cursor &c, const ColunasParticipante &k)
{
    SpedLine linha(QStringLiteral("0150"));
    // The country code is the constant 1058, and the field after COD_MUN stays empty. CNPJ, CPF
    // and IE take only their digits from the raw text, while the other fields come from texto.
    linha.add(c.texto(k.codigo))
        .add(c.texto(k.nome))
        .add("1058")
        .addDigits(c.textoBruto(k.cnpj))
        .addDigits(c.textoBruto(k.cpf))
        .addDigits(c.textoBruto(k.ie))
        .add(c.texto(k.municipio))
        .add(QString())
        .add(c.texto(k.logradouro))
        .add(c.texto(k.numero))
        .add(c.texto(k.complemento))
        .add(c.texto(k.bairro));
    return linha;
}

} // namespace orvel::sped
