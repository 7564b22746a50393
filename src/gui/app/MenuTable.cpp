/*
 * Holds the main menu's layout as one list of MenuEntry values, built on the first call and
 * returned by reference on every call. Two local helpers fill each entry's fields in a fixed
 * order: one for ordinary entries and one for separators. Each entry names its top-level menu, an
 * optional submenu, its caption and hint, the command string that identifies it, the open mode,
 * and an option code with a right string.
 */
#include "MenuTable.h"

namespace orvel::gui {

namespace {

// A separator is told apart by the caption "-"; its command is empty and its mode is Action, so
// every separator shares the same blank command.
MenuEntry separator(const char *menu)
{
    // The braces follow MenuEntry's field order (menu, submenu, caption, hint, command, option,
    // right, mode), so reordering those fields would silently shift the values.
    return {QString::fromUtf8(menu), {}, QStringLiteral("-"), {}, {}, 0, {}, OpenMode::Action};
}

// The defaults leave option at 0 and right and submenu empty, which is how most entries are
// written; the parameter order differs from the field order, so the mode comes before option and
// right here.
MenuEntry entry(const char *menu, const char *caption, const char *hint, const char *command, OpenMode mode,
                int option = 0, const char *right = "", const char *submenu = "")
{
    // The menu, submenu, caption and hint are read as UTF-8 because they carry accented Portuguese
    // text, and command and right are read as Latin-1 because they are plain ASCII identifiers.
    return {QString::fromUtf8(menu), QString::fromUtf8(submenu), QString::fromUtf8(caption), QString::fromUtf8(hint),
            QString::fromLatin1(command), option, QString::fromLatin1(right), mode};
}

} // namespace

const QList<MenuEntry> &menuTable()
{
    // A function-local static is built once, on the first call, in a thread-safe way, and lives
    // until the program exits, so the returned reference stays valid. Entries show up within each
    // menu in the order listed. In the captions, & marks Qt's keyboard mnemonic. Where an entry
    // gives an option code and right, such as 724 with "V", the pair matches the parameters of
    // FormPrincipal::VerificaAcesso. Only spedPisCofins and juntarFiliais name a submenu, and both
    // use the same one, so they end up grouped together under it.
    static const QList<MenuEntry> table = {
        entry("&Cadastros", "Registro 0500 Plano de Contas Contábeis...",
              "Cadastro do plano de contas contábeis do registro 0500", "planoContas", OpenMode::OneCopy),
        entry("&Cadastros", "Validar conteúdo dos cadastros...",
              "Verifica e corrige inconsistências dos cadastros antes da geração dos arquivos", "validarCadastros",
              OpenMode::NonModal, 724, "V"),
        entry("&Cadastros", "Sai&r", "Encerra o sistema", "sair", OpenMode::Action),
        entry("&Movimentação", "Entrada Nota de Complemento de ICMS...",
              "Lançamento de notas de complemento de ICMS", "complementoIcms", OpenMode::OneCopy),
        entry("&Movimentação", "Conta de Energia, Gás e Água...",
              "Registrar conta de Energia, Gás ou Água", "contasEnergia", OpenMode::OneCopy),
        entry("&Movimentação", "Conhecimento de Transporte...", "Lançamento dos conhecimentos de transporte (CT-e)",
              "conhecimentoTransporte", OpenMode::ModalDisabled),
        entry("&Movimentação", "Conta de Comunicação ou Telecomunicação...",
              "Lançamento das contas de comunicação e telecomunicação", "contasComunicacao", OpenMode::OneCopy),
        entry("&Movimentação", "Controle Ciap...", "Controle de crédito do ICMS do ativo permanente (CIAP)",
              "controleCiap", OpenMode::Modal),
        entry("&Movimentação", "Lançamentos de ECF...", "Lançamento das reduções Z dos ECF a partir da via impressa",
              "lancamentoEcf", OpenMode::OneCopy, 720, "V"),
        separator("&Movimentação"),
        entry("&Movimentação", "Gerar Arquivo Sintegra...",
              "Gera o arquivo das movimentações em um período no ley out  do Sintegra", "sintegra", OpenMode::OneCopy),
        // Kept hidden by the main window.
        entry("&Movimentação", "Gerar Arquivo DIC...", "", "dic", OpenMode::Action),
        entry("&Movimentação", "Gerar arquivo SPED &FISCAL...",
              "Gera o arquivo das movimentações em um período no ley out  do SPED Fiscal", "spedFiscal",
              OpenMode::OneCopy, 722, "V"),
        entry("&Movimentação", "Gerar arquivo SPED &PIS COFINS...",
              "Gera o arquivo das movimentações em um período no layout do SPED PIS/COFINS", "spedPisCofins",
              OpenMode::NonModal, 722, "V", "SPED &PIS/COFINS"),
        entry("&Movimentação", "&Juntar arquivos das filiais...",
              "Junta os arquivos do SPED PIS/COFINS dos estabelecimentos em um único arquivo", "juntarFiliais",
              OpenMode::NonModal, 722, "V", "SPED &PIS/COFINS"),
        entry("&Movimentação", "Gerar FCI (Ficha de Conteúdo de Importação)...",
              "Calcula o conteúdo de importação e gera o arquivo da FCI", "fci", OpenMode::Modal),
        // Kept hidden by the main window.
        entry("&Movimentação", "&Gerar Arquivo Nota da Gente (Modelo 1/1A)",
              "Gera o arquivo das notas fiscais emitidas para o programa Nota da Gente (SE)", "notaDaGente",
              OpenMode::OneCopy),
        separator("&Movimentação"),
        entry("&Movimentação", "Gerar Arquivos para o software Domínio...",
              "Exporta os pagamentos das notas de entrada para o sistema contábil Domínio", "dominio",
              OpenMode::OneCopy),
        entry("Con&sultas", "Consulta Log de Entradas...", "Consulta o registro das entradas", "logEntradas",
              OpenMode::OneCopy, 723, "V"),
        entry("Con&sultas", "Cupons Fiscais Emitidos...", "Consulta as reduções Z e os cupons fiscais emitidos",
              "cuponsFiscais", OpenMode::Modal, 22, "V"),
        entry("Con&sultas", "Notas Fiscais Emitidas ou Recebidas...",
              "Consulta e correção dos dados fiscais das notas emitidas ou recebidas", "notasFiscais",
              OpenMode::Modal, 22, "V"),
        entry("Relatórios", "Relação de produtos com seus tributos...",
              "Exporta e importa os produtos com seus tributos em planilha", "produtosTributos", OpenMode::OneCopy,
              725, "V"),
        entry("Relatórios", "Conferência de PIS/COFINS...", "Relatório de conferência de PIS/COFINS por CFOP e CST",
              "conferenciaPisCofins", OpenMode::OneCopy, 640, "0"),
        entry("Relatórios", "Notas emitidas com DIFAL e FCP...",
              "Relatório das notas emitidas com DIFAL e fundo de combate à pobreza", "difal", OpenMode::NonModal),
        entry("Relatórios", "Conferência Quenvar... ", "Conferência da numeração das notas emitidas",
              "conferenciaQuenvar", OpenMode::OneCopy),
        entry("&Utilitários", "Mudar de Usuário...", "Entra no sistema com outro usuário", "mudarUsuario",
              OpenMode::NonModal),
        entry("&Utilitários", "Sincronizar arredondamento com o ECF...",
              "Lê o arquivo da memória fiscal do ECF e sincroniza as reduções Z", "sincronizarEcf",
              OpenMode::NonModal),
        // Maintenance: the configured database update runner, and the look at
        // the version stored for the program (never an installation).
        entry("&Utilitários", "Atualizar base de dados...",
              "Executa novamente o atualizador da base de dados configurado neste computador", "atualizarBase",
              OpenMode::Action),
        entry("&Utilitários", "Verificar versão do sistema...",
              "Verifica se há uma versão mais nova do sistema registrada na base de dados", "verificarVersao",
              OpenMode::Action),
        entry("&Janela", "Lado a Lado &Horizontalmente", "Organiza as janelas lado a lado horizontalmente",
              "ladoHorizontal", OpenMode::Action),
        entry("&Janela", "Lado a Lado &Verticalmente", "Organiza as janelas lado a lado verticalmente",
              "ladoVertical", OpenMode::Action),
        entry("&Janela", "&Cascata", "Organiza as janelas em cascata", "cascata", OpenMode::Action),
        entry("&Ajuda", "Permitir Acesso Remoto á Quenvar Informática...",
              "Permite que o suporte acesse este computador remotamente", "acessoRemoto", OpenMode::Action),
        separator("&Ajuda"),
        entry("&Ajuda", "&Sobre", "Informações sobre o sistema", "sobre", OpenMode::NonModal),
    };
    // Callers share this single list and get no copy, so the return type must stay a const
    // reference for the shared list to be left unchanged.
    return table;
}

} // namespace orvel::gui
