/*
 * Builds the single user-facing message for any exception. Known failure types are told apart by
 * catch order, and unexpected failures are prefixed with the general introduction.
 */
#include "Erros.h"

#include <new>

namespace orvel {

const char *const kMsgOcorreuErro = "Ocorreu um erro, tente novamente ou entre em contato com o quenvar ao sistema: ";

// Cancelamento and ErroMostrado derive from std::runtime_error, so their catches must stay above
// `std::exception`. Otherwise they would get the general prefix. `detalhe()` is virtual, so
// subclasses pick their own text.
QString mensagemDeErro(std::exception_ptr erro)
{
    const QString geral = QString::fromUtf8(kMsgOcorreuErro);
    try {
        std::rethrow_exception(erro);
    } catch (const Cancelamento &) {
        return QStringLiteral("Geração cancelada pelo usuário.");
    } catch (const ErroMostrado &e) {
        return e.message();
    } catch (const ErroComDetalhe &e) {
        return geral + e.detalhe();
    } catch (const std::bad_alloc &) {
        return geral + QStringLiteral("memória insuficiente.");
    } catch (const std::exception &e) {
        return geral + QString::fromUtf8(e.what());
    } catch (...) {
        return geral + QStringLiteral("erro desconhecido.");
    }
}

} // namespace orvel
