/*
 * Turns the command line into a TOpcoes. The leading words choose the command, then one loop reads
 * the options that command admits, and the last checks demand what it cannot run without. Bad
 * input leaves as EErroConfiguracao, so a caller gets either a complete set of options or none.
 */
#include "opcoes.h"

#include "erro.h"

namespace {

QString Valor(const QStringList& argumentos, qsizetype& i)
{
    const QString opcao = argumentos[i];
    // A following "--" word counts as a missing value, so "--config --start" is refused instead of
    // taking "--start" as the file name. A single dash passes: "--line -1" gets through here and
    // is refused by LerLinha.
    if (i + 1 >= argumentos.size() || argumentos[i + 1].startsWith("--"))
        throw EErroConfiguracao(QString("A opção %1 exige um valor.").arg(opcao));
    return argumentos[++i];
}

int LerLinha(const QString& texto)
{
    bool ok = false;
    const int linha = texto.toInt(&ok);
    // Zero is accepted here. The station then writes no line row to its session, while the
    // pre-label command refuses it at the end of Ler.
    if (!ok || linha < 0)
        throw EErroConfiguracao(QString("Linha de produção inválida: \"%1\".").arg(texto));
    return linha;
}

QDate LerData(const QString& texto)
{
    // Dates that are not in the calendar, such as 2023-02-30, come back invalid just like
    // malformed text.
    const QDate data = QDate::fromString(texto, "yyyy-MM-dd");
    if (!data.isValid())
        throw EErroConfiguracao(
            QString("Data inválida: \"%1\" (use AAAA-MM-DD).").arg(texto));
    return data;
}

// The "db" subcommand at the start of the arguments, or the station itself; I is where the options
// begin.
TOpcoes::TComando LerComando(const QStringList& argumentos, qsizetype& i)
{
    if (argumentos.isEmpty() || argumentos[0] != "db")
        return TOpcoes::TComando::Estacao;
    i = 2;
    const QString subcomando = argumentos.value(1);
    if (subcomando == "init")
        return TOpcoes::TComando::IniciarBanco;
    if (subcomando == "proxima-pre-etiqueta")
        return TOpcoes::TComando::ProximaPreEtiqueta;
    throw EErroConfiguracao("Comando desconhecido: use \"estacao db init --config ARQUIVO\" ou \"estacao db "
                            "proxima-pre-etiqueta --config ARQUIVO --line ID\".");
}

} // namespace

TOpcoes TOpcoes::Ler(const QStringList& argumentos)
{
    TOpcoes o;
    qsizetype i = 0;
    o.comando = LerComando(argumentos, i);
    // Taken before the loop because --help replaces o.comando; the options around it are still
    // judged by the command that was typed, so "db init --help --demo" is accepted.
    const bool banco = o.comando != TComando::Estacao;
    const bool iniciarBanco = o.comando == TComando::IniciarBanco;
    const bool preEtiqueta = o.comando == TComando::ProximaPreEtiqueta;
    for (; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // Reading goes on after --help, so an unknown option later in the line is still an error.
        // An option given twice keeps its last value. One that belongs to another command fails
        // its condition and falls through to the unknown option error, as "--start" does after "db
        // init".
        if (a == "--help" || a == "-h")
            o.comando = TComando::Ajuda;
        else if (a == "--config")
            o.configuracao = Valor(argumentos, i);
        else if (a == "--demo" && iniciarBanco)
            o.demo = true;
        else if (a == "--line" && (!banco || preEtiqueta))
            o.linha = LerLinha(Valor(argumentos, i));
        else if (a == "--date" && !banco)
            o.data = LerData(Valor(argumentos, i));
        else if (a == "--start" && !banco)
            o.iniciar = true;
        else if (a == "--headless" && !banco)
            o.semTela = true;
        else if (a == "--monitorar" && !banco)
            o.monitorar = true;
        else if (a == "--reiniciar" && !banco)
            o.reiniciar = true;
        else if (a == "--registrar-comandos" && !banco)
            o.registroComandos = Valor(argumentos, i);
        else if (a == "--no-modal" && !banco)
            o.modal = false;
        else
            throw EErroConfiguracao(QString("Opção desconhecida: \"%1\" (veja estacao --help).").arg(a));
    }
    // Help is exempt, so "estacao --help" works without a configuration file.
    if (o.comando != TComando::Ajuda && o.configuracao.isEmpty())
        throw EErroConfiguracao("Informe o arquivo de configuração (--config ARQUIVO).");
    if (o.comando == TComando::ProximaPreEtiqueta && o.linha == 0)
        throw EErroConfiguracao("Informe a linha de produção (--line ID).");
    return o;
}

// Plain text that main prints before any application object is created. Nothing ties it to the
// branches in Ler, so a new option or a changed default has to be written here as well. The
// conversion from UTF-8 keeps the accented letters intact.
QString TOpcoes::Ajuda()
{
    return QString::fromUtf8(
        "Uso:\n"
        "  estacao --config ARQUIVO [--line ID] [--date AAAA-MM-DD] [--start] [--headless]\n"
        "          [--monitorar] [--reiniciar] [--no-modal] [--registrar-comandos ARQUIVO]\n"
        "  estacao db init --config ARQUIVO [--demo]\n"
        "  estacao db proxima-pre-etiqueta --config ARQUIVO --line ID\n"
        "\n"
        "Abre a estação de produção automatizada: conecta ao banco do arquivo de configuração,\n"
        "grava as linhas de sessão, carrega libproducao_automatizada.so da pasta do programa e\n"
        "mostra a janela da estação.\n"
        "\n"
        "  --config ARQUIVO  arquivo de configuração (INI, seções [banco] e [sessao])\n"
        "  --line ID         linha de produção a selecionar na janela\n"
        "  --date AAAA-MM-DD data de produção a selecionar na janela\n"
        "  --start           inicia a estação ao abrir a janela\n"
        "  --headless        sem tela (plataforma offscreen): registros na saída padrão, avisos e\n"
        "                    falhas na saída de erro; também é o modo usado quando não há tela\n"
        "                    (sem DISPLAY); se a estação não puder ser iniciada, diz o motivo e\n"
        "                    termina com saída 2\n"
        "  --monitorar       liga o registro de monitoramento da estação; sem tela, cada linha\n"
        "                    do registro vai também para a saída padrão\n"
        "  --reiniciar       marca \"Reiniciar Processo Automaticamente\" mesmo com [estacao]\n"
        "                    reiniciar=0: a estação que parar por um erro do banco volta a ler\n"
        "                    sozinha (e reconecta ao banco); é o padrão\n"
        "  --no-modal        mostra a janela sem a conferência do relógio do servidor\n"
        "  --registrar-comandos ARQUIVO\n"
        "                    grava em ARQUIVO cada comando que a estação executa no banco, com\n"
        "                    seus valores, um objeto JSON por linha (para medições)\n"
        "  db init           cria o esquema do banco (pode ser repetido sem alterar nada)\n"
        "  --demo            com db init: cria também a planta de demonstração\n"
        "  db proxima-pre-etiqueta\n"
        "                    escreve a primeira pré-etiqueta da linha --line depois da maior que\n"
        "                    uma caixa da linha já usou (gravada ou recusada com registro no\n"
        "                    banco) e quantas pré-etiquetas da linha seguem dela em sequência,\n"
        "                    separadas por um espaço; nada quando a linha não tem mais\n"
        "                    pré-etiquetas novas\n"
        "  --help            mostra esta ajuda\n"
        "\n"
        "Configuração: [banco] espera_bloqueio (segundos que um comando espera por um bloqueio,\n"
        "padrão 10) e [estacao] reiniciar (1 ou 0, padrão 1).\n"
        "Senhas: [banco] arquivo_senha e [sessao] arquivo_senha_papel, ou as variáveis\n"
        "ESTACAO_SENHA_BANCO e ESTACAO_SENHA_PAPEL. SIGTERM ou Ctrl+C fecham a janela.\n"
        "Saída 0: encerrada normalmente; 2: entrada inválida (configuração, banco, esquema);\n"
        "1: outra falha.\n");
}
