/*
 * Turns the argument list into checked settings in two passes. The first walks the arguments and
 * stores each value, looking only at that option's own range; the second checks what depends on
 * the mode or on other options. A refusal raises EErroArgumento and ends the reading at once, so
 * later steps may rely on earlier ones. The mode is needed before the second pass, because the
 * default first code and the limits of a generated message differ between the two conveyors.
 */
#include "opcoes_simulador.h"

#include "mensagens_esteira.h"

#include <QRegularExpression>

namespace {

using TModo = TOpcoesSimulador::TModo;

// Compared with the options given on the command line through ConferirOrigem, as these go with
// --gerar. An option that shapes generated messages belongs here as well as in LerOpcao.
const QStringList OpcoesGeracao{"--pre-etiqueta-inicial", "--produto", "--pecas", "--gramas"};
// Refused in aplipack mode by name, so giving one of them with its default value is refused too.
const QStringList OpcoesTorfresma{"--host", "--tempo-resposta", "--tempos"};

// The match is exact, so "Torfresma" with a capital is refused. Ajuda cannot be asked for by name
// here: it is the value Ler leaves in place for --help. Nothing is returned after Recusar, which
// has to raise.
TModo LerModo(const QString& texto)
{
    if (texto == "torfresma")
        return TModo::Torfresma;
    if (texto == "aplipack")
        return TModo::Aplipack;
    Recusar(QString("Modo desconhecido: \"%1\" (use torfresma ou aplipack).").arg(texto));
}

// Handles the one option at I. The index is a reference so that an option with a value can move
// the caller's walk past that value.
void LerOpcao(TOpcoesSimulador& o, const QStringList& argumentos, qsizetype& i, bool& gerar)
{
    // Bound to the option's own element, so it still names the option in error messages after
    // LerValor has moved I.
    const QString& a = argumentos[i];
    // The upper bounds fit the types cast to: 65535 is the largest quint16, and 3600000 fits an
    // int. The lower bounds of --porta and --quantidade are 1 because 0 stands for "not given" in
    // both fields.
    if (a == "--host")
        o.host = LerValor(argumentos, i);
    else if (a == "--porta")
        o.porta = static_cast<quint16>(LerInteiro(a, LerValor(argumentos, i), 1, 65535));
    else if (a == "--arquivo")
        o.arquivo = LerValor(argumentos, i);
    else if (a == "--gerar")
        gerar = true;
    else if (a == "--tempos")
        o.tempos = true;
    else if (a == "--intervalo")
        o.intervalo = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 3600000));
    else if (a == "--quantidade")
        o.quantidade = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000000));
    else if (a == "--tempo-resposta")
        o.tempoResposta = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 3600000));
    else if (a == "--pre-etiqueta-inicial")
        o.preEtiquetaInicial = LerValor(argumentos, i);
    else if (a == "--produto")
        o.produtos = LerValor(argumentos, i).split(',');
    else if (a == "--pecas")
        o.pecas = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 99));
    else if (a == "--gramas")
        o.gramas = LerInteiro(a, LerValor(argumentos, i), 1, 999999999);
    else
        Recusar(QString("Opção desconhecida: \"%1\" (veja simulador_esteira --help).").arg(a));
}

// The checks below count with the default as well, so a first code too high for the default number
// of messages is refused even without --quantidade.
int QuantidadeGerada(const TOpcoesSimulador& o)
{
    return o.quantidade > 0 ? o.quantidade : QuantidadeGeradaPadrao;
}

// Takes the options by non-const reference because it also fills in the first id, whose default
// depends on the mode.
void ConferirTorfresma(TOpcoesSimulador& o)
{
    if (o.host.isEmpty())
        Recusar("Informe o endereço da estação (--host H).");
    if (o.preEtiquetaInicial.isEmpty())
        o.preEtiquetaInicial = "1001";
    // The digits are checked before toLongLong further down, which would give 0 for other text.
    // Ten digits can exceed 32 bits, hence the 64-bit conversion.
    LerDigitos("--pre-etiqueta-inicial", o.preEtiquetaInicial, 10);
    // split keeps empty parts, so "12345," yields a second, empty code that goes through this
    // check too.
    for (const QString& produto : o.produtos)
        LerDigitos("--produto", produto, 9);
    // Ids count upwards, so the first id and the count settle the last one: 1001 with 20 messages
    // ends at 1020.
    ConferirPreEtiquetas(o.preEtiquetaInicial.toLongLong(), QuantidadeGerada(o));
}

void ConferirAplipack(TOpcoesSimulador& o)
{
    // Six letters or digits and then a digit, as in PE0100 followed by 1. The last character must
    // be a digit because the codes count up from it. Static, so the pattern is built once.
    static const QRegularExpression codigo("^[0-9A-Za-z]{6}[0-9]$");
    if (o.preEtiquetaInicial.isEmpty())
        o.preEtiquetaInicial = "PE01001";
    if (!codigo.match(o.preEtiquetaInicial).hasMatch())
        Recusar(QString("Valor inválido para --pre-etiqueta-inicial: \"%1\" (7 letras ou dígitos, "
                        "o último um dígito).").arg(o.preEtiquetaInicial));
    // The product field is narrower here than in torfresma mode: 6 digits instead of 9.
    for (const QString& produto : o.produtos)
        LerDigitos("--produto", produto, 6);
    // Measures the formatted text, since the field is counted in characters: 20500 g gives
    // "20.50", exactly 5, while 100 kg would need 6.
    if (FormatarQuilos(o.gramas).size() > 5)
        Recusar("O peso de --gramas não cabe em 5 caracteres (até 99.99 kg).");
    // An empty result means that the code no longer fits. Testing the last code is enough, as the
    // earlier ones are lower: 20 messages from PE01001 need the code 19 steps further on.
    if (SomarAoCodigo(o.preEtiquetaInicial, QuantidadeGerada(o) - 1).isEmpty())
        Recusar("Os códigos gerados passariam do tamanho de --pre-etiqueta-inicial.");
}

void Conferir(TOpcoesSimulador& o, const QStringList& dadas, bool gerar)
{
    // LerOpcao takes ports from 1, so 0 can only mean that --porta was not given.
    if (o.porta == 0)
        Recusar("Informe a porta (--porta P).");
    ConferirOrigem(o.arquivo, gerar, dadas, OpcoesGeracao);
    for (const QString& opcao : dadas) {
        if (o.modo == TModo::Aplipack && OpcoesTorfresma.contains(opcao))
            Recusar(QString("A opção %1 só vale no modo torfresma.").arg(opcao));
    }
    if (!gerar)
        return;
    if (o.modo == TModo::Torfresma)
        ConferirTorfresma(o);
    else
        ConferirAplipack(o);
}

} // namespace

TOpcoesSimulador TOpcoesSimulador::Ler(const QStringList& argumentos)
{
    TOpcoesSimulador o;
    // Must come before argumentos[0] is read below.
    if (argumentos.isEmpty())
        Recusar("Informe o modo: torfresma ou aplipack (veja simulador_esteira --help).");
    // Looks through the whole list before anything is parsed, so --help wins even beside an
    // invalid option. The untouched modo is still Ajuda, which is how LerLinhaComando knows to
    // print the help.
    if (argumentos.contains("--help") || argumentos.contains("-h"))
        return o;
    o.modo = LerModo(argumentos[0]);
    bool gerar = false;
    // Starts at 1 because the mode is at 0. The lambda fills O and GERAR by reference during the
    // walk; the returned names let Conferir tell a given option from a default.
    const QStringList dadas = LerOpcoes(argumentos, 1, [&](qsizetype& i) { LerOpcao(o, argumentos, i, gerar); });
    Conferir(o, dadas, gerar);
    return o;
}

// The defaults and limits are written out as text here, so a change to the member initialisers or
// to the ranges in LerOpcao has to be repeated in this text.
QString TOpcoesSimulador::Ajuda()
{
    // Used without arg(), which would take the "%20" in the example box as a place marker.
    return QString::fromUtf8(
        "Uso:\n"
        "  simulador_esteira torfresma --host H --porta P (--arquivo ARQUIVO | --gerar)\n"
        "      [--intervalo MS] [--quantidade N] [--tempo-resposta MS] [--tempos]\n"
        "      [--pre-etiqueta-inicial ID] [--produto CODIGO[,CODIGO...]] [--pecas N] [--gramas G]\n"
        "  simulador_esteira aplipack --porta P (--arquivo ARQUIVO | --gerar)\n"
        "      [--intervalo MS] [--quantidade N]\n"
        "      [--pre-etiqueta-inicial CODIGO] [--produto CODIGO[,CODIGO...]] [--pecas N] [--gramas G]\n"
        "\n"
        "Simula a esteira automatizada diante da estação de produção.\n"
        "\n"
        "torfresma: conecta à estação (que escuta em H:P; enquanto ela não escuta, tenta de novo a\n"
        "  cada segundo), envia uma string de caixa por vez, espera a resposta da estação\n"
        "  (\"200: Transação OK\" ou \"400: \" + erro), escreve \"<caixa> -> <resposta>\" na saída\n"
        "  padrão, espera --intervalo ms e envia a próxima. Sem resposta em --tempo-resposta ms,\n"
        "  escreve \"<caixa> -> sem resposta em MS ms\" e segue. Se a estação fecha a conexão,\n"
        "  a caixa pendente fica sem resposta e o simulador reconecta.\n"
        "aplipack: escuta na porta P (todas as interfaces); quando a estação conecta, envia uma\n"
        "  mensagem a cada --intervalo ms e escreve cada mensagem enviada na saída padrão; se a\n"
        "  estação desconecta, espera nova conexão e segue com a próxima mensagem.\n"
        "\n"
        "Cada mensagem vai como um texto em Latin-1, sem fim de linha. Avisos de conexão vão\n"
        "para a saída de erros.\n"
        "\n"
        "  --host H                  endereço da estação (torfresma)\n"
        "  --porta P                 porta TCP\n"
        "  --arquivo ARQUIVO         uma mensagem por linha (linhas vazias são puladas)\n"
        "  --gerar                   gera as mensagens:\n"
        "                            torfresma: produto com zeros à esquerda até 9, pré-etiqueta\n"
        "                            até 10, \"R10\", peças em 2 dígitos, \"%\", gramas e \"g\"\n"
        "                            (ex.: 0000123450000001001R1002%20500g);\n"
        "                            aplipack: \"AB\", código da pré-etiqueta (7), \"X\", produto\n"
        "                            até 6, \"R\", peças em 2 dígitos, \"Y\", peso em kg com ponto\n"
        "                            em 5 caracteres (ex.: ABPE01001X012345R02Y20.50)\n"
        "  --intervalo MS            pausa entre mensagens (padrão 1000)\n"
        "  --quantidade N            quantas enviar (padrão: todas as linhas do arquivo; 20 geradas)\n"
        "  --tempo-resposta MS       espera da resposta de cada caixa (torfresma; padrão 30000)\n"
        "  --tempos                  acrescenta a cada resposta o tempo do envio da caixa até a\n"
        "                            resposta: \"<caixa> -> <resposta> [N us]\" (torfresma)\n"
        "  --pre-etiqueta-inicial X  primeira pré-etiqueta, contando para cima: torfresma, o id\n"
        "                            (padrão 1001); aplipack, o código alfanumérico de 7 caracteres\n"
        "                            terminado em dígito (padrão PE01001)\n"
        "  --produto CODIGO          código do produto (padrão 12345); vários, separados por\n"
        "                            vírgula, vão um por mensagem, em rodízio\n"
        "  --pecas N                 peças por caixa, 0 a 99 (padrão 2)\n"
        "  --gramas G                peso bruto em gramas (padrão 20500)\n"
        "  --help                    mostra esta ajuda\n"
        "\n"
        "As opções de geração só valem com --gerar. SIGINT ou SIGTERM encerram o simulador.\n"
        "Saída 0: toda caixa enviada teve resposta (aplipack: encerrado normalmente);\n"
        "1: alguma caixa ficou sem resposta ou a porta não pôde ser aberta; 2: argumentos inválidos.\n");
}
