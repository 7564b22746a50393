/*
 * Keeps the block 1 questionnaire in a table read as a single row. carrega reads that row into one
 * string per column, salva writes the answers back by inserting or updating, and completo judges
 * the stored answers through carrega. colunas fixes the order shared by the select, the answer
 * list and the parameters, so index i refers to the same column in all three.
 */
#include "Questionario1010.h"

namespace orvel::sped::fiscal {

const char *const kMsgQuestionarioIncompleto =
    "A configuração inicial (Obrigatoriedade dos registro do Bloco 1) não está completa.\r"
    "A falta desta configuração ocasionará erros na validação do arquivo do SPED FISCAL.\r"
    "Volte à aba \"Configuração Inicial\", preencha todos os campos e clique no botão [Salvar].";

const QStringList &Questionario1010::colunas()
{
    static const QStringList columns = {"IND_EXP", "IND_CCRF", "IND_COMB", "IND_USINA", "IND_VA",
                                        "IND_EE",  "IND_CART", "IND_FORM", "IND_AER"};
    return columns;
}

QStringList Questionario1010::carrega(Database &db)
{
    Cursor q = db.cursor(QStringLiteral("select {top(1)}%1 from registroSped1010{nolock}{limit(1)}")
                               .arg(colunas().join(QStringLiteral(", "))));
    QStringList values;
    // With no row the loop still yields one empty string per column, so callers always get
    // colunas().size() values.
    const bool row = q.next();
    for (int i = 0; i < colunas().size(); ++i)
        values << (row ? q.campo(i).toString().trimmed() : QString());
    return values;
}

void Questionario1010::salva(Database &db, const QStringList &respostas)
{
    SqlParams params;
    QStringList sets;
    QStringList placeholders;
    for (int i = 0; i < colunas().size(); ++i) {
        // A missing answer becomes "" and a longer one keeps only its first character, so "Sim" is
        // stored as "S".
        params.insert(colunas()[i], respostas.value(i).left(1));
        sets << QStringLiteral("%1 = :%1").arg(colunas()[i]);
        placeholders << u':' + colunas()[i];
    }
    db.transaction([&] {
        // Counting and writing share one transaction; the update has no where clause, so it
        // applies to every row the table holds.
        if (db.scalar(QStringLiteral("select count(*) from registroSped1010")).toInt() == 0)
            db.exec(QStringLiteral("insert into registroSped1010 (%1) values (%2)")
                        .arg(colunas().join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                    params);
        else
            db.exec(QStringLiteral("update registroSped1010 set %1").arg(sets.join(QStringLiteral(", "))), params);
    });
}

bool Questionario1010::completo(Database &db)
{
    for (const QString &value : carrega(db))
        if (value != u"S" && value != u"N")
            return false;
    return true;
}

} // namespace orvel::sped::fiscal
