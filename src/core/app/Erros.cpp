/*
 * Turns any captured exception into the single Portuguese text shown to the user. Cancellation and
 * ErroMostrado are shown as they stand; every other failure gets the general prefix.
 */
#include "Erros.h"

#include "db/DatabaseError.h"
#include "fields/Valor.h"
#include "sped/common/Progress.h"

#include <new>

namespace orvel {

const char *const kMsgOcorreuErro = "Ocorreu um erro, tente novamente ou entre em contato com o quenvar ao sistema: ";

QString mensagemDeErro(std::exception_ptr erro)
{
    const QString geral = QString::fromUtf8(kMsgOcorreuErro);
    // Order matters here: ErroMostrado derives from std::runtime_error, so it must be caught
    // before std::exception, or its text would get the general prefix.
    try {
        std::rethrow_exception(erro);
    } catch (const sped::GenerationCancelled &) {
        return QStringLiteral("Geração cancelada pelo usuário.");
    } catch (const ErroMostrado &e) {
        return e.message();
    } catch (const DatabaseError &e) {
        return geral + e.message();
    } catch (const ValorInvalido &e) {
        return geral + e.message();
    } catch (const std::bad_alloc &) {
        // Out of memory gets its own fixed text.
        return geral + QStringLiteral("memória insuficiente.");
    } catch (const std::exception &e) {
        return geral + QString::fromUtf8(e.what());
    } catch (...) {
        return geral + QStringLiteral("erro desconhecido.");
    }
}

} // namespace orvel
