/*
 * Reads the accountant's first row and builds from the same columns both its 0100 line and its
 * name.
 */
#include "Contabilista.h"

namespace orvel::sped {

std::optional<Contabilista> leContabilista(Database &db)
{
    Cursor c = db.cursor(QStringLiteral(
        "select {top(1)}nmPessoa, dsCpf, dsCrc, dsCnpj, dsCep, dsEndereco, nrNumero, dsComplemento, dsBairro, "
        "dsFone, dsFax, dsEmail, COD_MUN from contabilista{nolock}{limit(1)}"));
    // An empty table gives nothing and no line is built.
    if (!c.next())
        return std::nullopt;
    // Each column is looked up by name on every call, so nmPessoa is read twice: once for the line
    // and once for the returned name.
    const auto campo = [&c](const char *nome) { return c.texto(c.coluna(QLatin1String(nome))); };
    SpedLine linha(QStringLiteral("0100"));
    linha.add(campo("nmPessoa"))
        .addDigits(campo("dsCpf"))
        .add(campo("dsCrc"))
        .addDigits(campo("dsCnpj"))
        .addDigits(campo("dsCep"))
        .add(campo("dsEndereco"))
        .add(campo("nrNumero"))
        .add(campo("dsComplemento"))
        .add(campo("dsBairro"))
        .addDigits(campo("dsFone"))
        .addDigits(campo("dsFax"))
        .add(campo("dsEmail"))
        .addDigits(campo("COD_MUN"));
    return Contabilista{campo("nmPessoa"), linha};
}

} // namespace orvel::sped
