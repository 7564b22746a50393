#pragma once

#include "TestDb.h"
#include "fields/SenhaForma.h"

// A small retail database with three users:
//  ANA   (password "segredo1"): view on 722, a lower-case "x" on 22, a blank row on 640;
//  BRUNO (password "bruno")   : in Senha but without any rights row;
//  CARLA (password "carla")   : 600 rights rows (options 1 to 600), view on each.
inline void fillShellFixture(orvel::Database &db, int issuesNfe = 0)
{
    using orvel::FormaSenha;
    db.exec(QStringLiteral("insert into configuracao (cdConfiguracao, dsRazaoSocial, nmEmpresa, dsUF, campo_15) "
                           "values (1, 'EMPRESA DE TESTE DO SHELL COM UM NOME BEM MAIS LONGO QUE QUARENTA', "
                           "'LOJA TESTE', 'SP', :nfe)"),
            {{"nfe", issuesNfe}});
    const auto user = [&](const char *name, const char *password, int cdPessoa) {
        db.exec(QStringLiteral("insert into Senha (dsNome, dsSenha, cdPessoa) values (:n, :s, :p)"),
                {{"n", name}, {"s", FormaSenha(QString::fromLatin1(password))}, {"p", cdPessoa}});
    };
    const auto right = [&](const char *name, const char *password, int tag, const char *view) {
        db.exec(QStringLiteral("insert into Permissao (dsNome, dsSenha, nrTag, dsIncluir, dsAlterar, dsExcluir, "
                               "dsVisualizar, dsImprimir, dsBaixa) values (:n, :s, :t, '', '', '', :v, '', '')"),
                {{"n", name}, {"s", FormaSenha(QString::fromLatin1(password))}, {"t", tag}, {"v", view}});
    };
    user("ANA", "segredo1", 123456);
    right("ANA", "segredo1", 722, "X");
    right("ANA", "segredo1", 22, "x");
    right("ANA", "segredo1", 640, "");
    user("BRUNO", "bruno", 7);
    user("CARLA", "carla", 8);
    db.transaction([&] {
        for (int tag = 1; tag <= 600; ++tag)
            right("CARLA", "carla", tag, "X");
    });
}
