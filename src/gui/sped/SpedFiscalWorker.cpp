#include "SpedFiscalWorker.h"

#include "db/Procedures.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "sped/fiscal/Registro1601Tabela.h"

#include <QUuid>

namespace orvel::gui {

SpedFiscalWorker::SpedFiscalWorker(const Database &main, sped::SpedFiscalParams params, QString pasta)
    : m_main(main), m_params(std::move(params)), m_pasta(std::move(pasta))
{
}

void SpedFiscalWorker::run()
{
    try {
        // Its own connection: one is never shared between threads, and the
        // register 1601 table is created on the connection that generates.
        auto db = m_main.openAnother(QStringLiteral("sped-") + QUuid::createUuid().toString());
        auto procedures = Procedures::forDatabase(*db);
        sped::Progress progresso;
        progresso.report = [this](int percent) { emit progress(percent); };
        progresso.cancel = &m_cancel;
        const sped::ArquivoGerado arquivo = sped::gerarArquivoSpedFiscal(*db, *procedures, m_params, m_pasta, progresso);
        emit finished(arquivo.caminho, arquivo.linhas);
    } catch (const sped::GenerationCancelled &) {
        emit cancelled();
    } catch (const sped::Registro1601Error &e) {
        emit failed(e.message());
    } catch (const DatabaseError &e) {
        emit failed(QStringLiteral("Ocorreu um erro, tente novamente ou entre em contato com o quenvar ao sistema: ")
                    + e.message());
    } catch (const sped::FileError &e) {
        emit failed(e.message());
    }
}

} // namespace orvel::gui
