/*
 * Turns the argument list of the conveyor PLC simulator into one checked TOpcoesClp and holds the
 * help text that goes with it. Ler hands LerOpcoes a callback that stores one option at a time
 * through LerOpcao, which checks each value by itself. Rules that join several options wait for
 * Conferir, since the options may come in any order. Ranges and defaults stand in the struct, in
 * LerOpcao and in the help text, and have to be changed together.
 */
#include "opcoes_clp.h"

#include "mensagens_esteira.h"

#include <QRegularExpression>

namespace {

// Conferir passes these to ConferirOrigem as the options that belong to --gerar. --quantidade is
// not among them because it also applies to boxes read from a file.
const QStringList OpcoesGeracao{"--pre-etiqueta-inicial", "--produto", "--pecas", "--gramas"};
// These name entries of the map file, so Conferir refuses them when --mapa gives none.
const QStringList OpcoesTags{"--tag-dsr", "--tag-dtr", "--tag-dados"};

// A tag name as a line of the map can carry it.
QString LerNomeTag(const QString& opcao, const QString& texto)
{
    // A map line reads NOME = REGISTRADOR, with a comma before the text form and "#" before a
    // comment, so a name holding one of these signs could not be told from the rest of the line.
    // The + also refuses an empty name. "ASUAN.DSR" passes; "A=B" does not. Being static, the
    // pattern is built on the first call only.
    static const QRegularExpression nome(R"(^[^\s=#,]+$)");
    if (!nome.match(texto).hasMatch())
        Recusar(QString("Valor inválido para %1: \"%2\" (um nome sem espaços, \"=\", \",\" nem \"#\").")
                    .arg(opcao, texto));
    return texto;
}

// Stores the option at argumentos[i] in o, with its value if it takes one. The index is shared by
// reference with LerOpcoes and LerValor, so all of them work from the same position. gerar is kept
// outside o because TOpcoesClp shows a generated run only by an empty arquivo. The numbered fault
// options start at 1, which leaves 0 to mean no fault.
void LerOpcao(TOpcoesClp& o, const QStringList& argumentos, qsizetype& i, bool& gerar)
{
    // Bound to the element itself, so it still names the option in error messages if LerValor
    // moves i.
    const QString& a = argumentos[i];
    // Some limits follow from other figures. --caixa-vazia, --recusar-dados and
    // --desligar-na-caixa go to 1000001, one above the largest --quantidade, because the empty box
    // is offered on top of the prepared ones. --gramas stops at 999999 because a box has 32 data
    // tags: 9 for the product, 10 for the label, 3 for "R10", 2 for the pieces, 1 for "%", 6 for
    // the grams and 1 for "g" make 32. The label needs toLongLong, since 9999999999 does not fit a
    // 32-bit int.
    if (a == "--porta")
        o.porta = static_cast<quint16>(LerInteiro(a, LerValor(argumentos, i), 1, 65535));
    else if (a == "--arquivo")
        o.arquivo = LerValor(argumentos, i);
    else if (a == "--gerar")
        gerar = true;
    else if (a == "--mapa")
        o.mapa = LerValor(argumentos, i);
    else if (a == "--tag-dsr")
        o.tagDsr = LerNomeTag(a, LerValor(argumentos, i));
    else if (a == "--tag-dtr")
        o.tagDtr = LerNomeTag(a, LerValor(argumentos, i));
    else if (a == "--tag-dados")
        o.tagDados = LerNomeTag(a, LerValor(argumentos, i));
    else if (a == "--intervalo")
        o.intervalo = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 3600000));
    else if (a == "--quantidade")
        o.quantidade = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000000));
    else if (a == "--espera-dsr")
        o.esperaDsr = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 3600000));
    else if (a == "--zero-unico")
        o.zeroUnico = true;
    else if (a == "--caixa-vazia")
        o.caixaVazia = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000001));
    else if (a == "--excecao-a-cada")
        o.excecaoACada = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000000));
    else if (a == "--recusar-dados")
        o.recusarDados = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000001));
    else if (a == "--fechar-na-escrita-dsr")
        o.fecharNaEscritaDsr = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000000));
    else if (a == "--desligar-na-caixa")
        o.desligarNaCaixa = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000001));
    else if (a == "--pre-etiqueta-inicial")
        o.preEtiquetaInicial = LerDigitos(a, LerValor(argumentos, i), 10).toLongLong();
    else if (a == "--produto")
        o.produto = LerDigitos(a, LerValor(argumentos, i), 9);
    else if (a == "--pecas")
        o.pecas = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 99));
    else if (a == "--gramas")
        o.gramas = LerInteiro(a, LerValor(argumentos, i), 1, 999999);
    else
        Recusar(QString("Opção desconhecida: \"%1\" (veja simulador_clp --help).").arg(a));
}

// Checks what no single option can show. dadas holds the names of the options given, which o
// cannot tell: a default and the same value typed by the user look alike there.
void Conferir(const TOpcoesClp& o, const QStringList& dadas, bool gerar)
{
    // LerOpcao accepts no port below 1, so 0 can only be the default of an option that was not
    // given.
    if (o.porta == 0)
        Recusar("Informe a porta (--porta P).");
    ConferirOrigem(o.arquivo, gerar, dadas, OpcoesGeracao);
    // With an empty mapa the simulator uses the default registers and looks up no names, so a tag
    // option would have no effect; it is refused instead of ignored.
    for (const QString& opcao : dadas) {
        if (o.mapa.isEmpty() && OpcoesTags.contains(opcao))
            Recusar(QString("A opção %1 só vale com --mapa.").arg(opcao));
    }
    // Labels count upwards from the first one, so the check needs the number of boxes that will be
    // generated, and a quantidade of 0 stands for the default. With all defaults that is 20 boxes,
    // labels 1001 to 1020.
    if (gerar)
        ConferirPreEtiquetas(o.preEtiquetaInicial, o.quantidade > 0 ? o.quantidade : QuantidadeGeradaPadrao);
}

} // namespace

// An empty list does not lead to the help: porta stays 0 and the missing port is refused.
TOpcoesClp TOpcoesClp::Ler(const QStringList& argumentos)
{
    TOpcoesClp o;
    // Searched in the whole list before any value is checked, so the help wins even beside invalid
    // options. The returned o still has its default mode, Ajuda.
    if (argumentos.contains("--help") || argumentos.contains("-h"))
        return o;
    // Set only after the help check, because the return above relies on the default mode.
    o.modo = TModo::Simular;
    bool gerar = false;
    // Reading starts at index 0, as no mode word comes before the options. The lambda captures by
    // reference, so o and gerar are filled while LerOpcoes runs and are complete when Conferir
    // reads them.
    const QStringList dadas = LerOpcoes(argumentos, 0, [&](qsizetype& i) { LerOpcao(o, argumentos, i, gerar); });
    Conferir(o, dadas, gerar);
    return o;
}

QString TOpcoesClp::Ajuda()
{
    // The literal holds accented letters and is decoded as UTF-8, so the source has to stay in
    // that encoding. Its figures are typed by hand and do not follow the code: moving the first
    // data register from 10, for example, also changes the "10 a 41" here, since 10 + 31 = 41.
    return QString::fromUtf8(
        "Uso:\n"
        "  simulador_clp --porta P (--arquivo ARQUIVO | --gerar) [--mapa ARQUIVO]\n"
        "      [--tag-dsr NOME] [--tag-dtr NOME] [--tag-dados NOME] [--intervalo MS]\n"
        "      [--quantidade N] [--espera-dsr MS] [--pre-etiqueta-inicial ID] [--produto CODIGO]\n"
        "      [--pecas N] [--gramas G] [--zero-unico] [--caixa-vazia N] [--excecao-a-cada N]\n"
        "      [--recusar-dados N] [--fechar-na-escrita-dsr N] [--desligar-na-caixa N]\n"
        "\n"
        "Simula o CLP de uma esteira Asuan diante da estação de produção: um servidor Modbus TCP\n"
        "em 127.0.0.1:P cujos registradores de retenção (holding registers, 0 a 65535, todos 0 no\n"
        "início) guardam as tags que a estação lê e escreve pela biblioteca de tags. Atende\n"
        "qualquer número de clientes, um depois do outro ou ao mesmo tempo; um cliente que cai\n"
        "não interrompe o simulador.\n"
        "\n"
        "Para cada caixa, o simulador:\n"
        "  1. espera DSR = 1 (a estação pronta para uma caixa);\n"
        "  2. põe em cada tag de dados, de [0] a [31], o código Latin-1 de um caractere da caixa\n"
        "     (0 depois do último), levanta DTR para 1 e escreve \"<caixa> -> DTR 1\";\n"
        "  3. mantém DTR = 1 e os dados como estão até a estação escrever DSR = 0 (pegou a caixa);\n"
        "     quando ela escreve DSR = 1 de novo (terminou a caixa), escreve\n"
        "     \"<caixa> -> DSR 1 [N us]\", com o tempo de DTR levantado até DSR de volta a 1;\n"
        "  4. se DSR não volta a 1 em --espera-dsr ms, escreve \"<caixa> -> sem resposta\", baixa DTR\n"
        "     para 0 e segue;\n"
        "  5. espera --intervalo ms antes da próxima caixa.\n"
        "É a estação que baixa DTR para 0 ao pegar a caixa. Depois da última caixa o simulador\n"
        "termina.\n"
        "\n"
        "Tags e registradores padrão, o mapa que --mapa escreve:\n"
        "  ASUAN.DSR = 0             DSR: 1, a estação pronta; 0, ocupada com uma caixa\n"
        "  ASUAN.DTR = 1             DTR: 1, uma caixa nos dados\n"
        "  ASUAN.DADOS = 10          dados: ASUAN.DADOS[0] a ASUAN.DADOS[31], registradores 10 a 41\n"
        "\n"
        "  --porta P                 porta TCP em 127.0.0.1\n"
        "  --arquivo ARQUIVO         uma caixa por linha (linhas vazias são puladas), até 32\n"
        "                            caracteres Latin-1\n"
        "  --gerar                   gera as caixas: produto com zeros à esquerda até 9,\n"
        "                            pré-etiqueta até 10, \"R10\", peças em 2 dígitos, \"%\", gramas\n"
        "                            e \"g\" (ex.: 0000123450000001001R1002%20500g, 31 caracteres)\n"
        "  --mapa ARQUIVO            mapa de tags da biblioteca de tags: uma tag por linha,\n"
        "                            NOME = REGISTRADOR (inteira) ou NOME = REGISTRADOR, texto,\n"
        "                            TAMANHO; \"#\" começa um comentário; nomes sem distinção de\n"
        "                            maiúsculas; BASE[i] sem linha própria é o registrador de\n"
        "                            BASE mais i. Se o arquivo existe, o simulador usa os\n"
        "                            registradores que ele dá às tags --tag-dsr, --tag-dtr e\n"
        "                            --tag-dados[0] a [31], inteiras e cada uma no seu\n"
        "                            registrador; se não existe, cria-o com os registradores\n"
        "                            padrão sob esses nomes, para a estação usar o mesmo mapa\n"
        "  --tag-dsr NOME            nome da tag DSR no mapa (padrão ASUAN.DSR; só com --mapa)\n"
        "  --tag-dtr NOME            nome da tag DTR no mapa (padrão ASUAN.DTR; só com --mapa)\n"
        "  --tag-dados NOME          base das tags de dados no mapa (padrão ASUAN.DADOS; só com\n"
        "                            --mapa)\n"
        "  --intervalo MS            pausa depois de cada caixa (padrão 1000)\n"
        "  --quantidade N            quantas caixas (padrão: todas as linhas do arquivo; 20 geradas)\n"
        "  --espera-dsr MS           espera de DSR de volta a 1 em cada caixa (padrão 30000)\n"
        "  --pre-etiqueta-inicial ID primeira pré-etiqueta, contando para cima (padrão 1001)\n"
        "  --produto CODIGO          código do produto (padrão 12345)\n"
        "  --pecas N                 peças por caixa, 0 a 99 (padrão 2)\n"
        "  --gramas G                peso bruto em gramas, 1 a 999999 (padrão 20500)\n"
        "  --help                    mostra esta ajuda\n"
        "\n"
        "Falhas do CLP e da ligação, para testes:\n"
        "  --zero-unico              põe um só 0 depois do último caractere da caixa e deixa as\n"
        "                            tags de dados seguintes como a caixa anterior as deixou\n"
        "  --caixa-vazia N           a N-ª caixa oferecida é uma caixa vazia, com todas as tags\n"
        "                            de dados em 0, escrita como \"(vazia)\"; as caixas do arquivo\n"
        "                            ou geradas seguem depois dela\n"
        "  --excecao-a-cada N        responde um pedido de cada N (o N-º, o 2N-º...) com uma\n"
        "                            exceção Modbus (falha do servidor), sem ler nem escrever nada\n"
        "  --recusar-dados N         responde com uma exceção Modbus as três primeiras leituras\n"
        "                            das tags de dados da N-ª caixa oferecida\n"
        "  --fechar-na-escrita-dsr N fecha a conexão do cliente ao receber a N-ª escrita de\n"
        "                            DSR = 1, sem escrevê-la nem responder\n"
        "  --desligar-na-caixa N     termina, como um CLP desligado, quando a estação pega a N-ª\n"
        "                            caixa (escreve DSR = 0), que fica sem resposta\n"
        "\n"
        "As opções de geração só valem com --gerar. Avisos (a porta escutada, clientes que\n"
        "conectam e desconectam) vão para a saída de erros. SIGINT ou SIGTERM encerram o simulador.\n"
        "Saída 0: toda caixa oferecida teve DSR de volta a 1; 1: alguma ficou sem resposta (ou\n"
        "esperava a estação quando o simulador foi encerrado) ou a porta não pôde ser escutada;\n"
        "2: argumentos inválidos (também um mapa que não pôde ser lido ou escrito).\n");
}
