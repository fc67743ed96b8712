/*
 * Turns the command line of the scale and barcode reader simulator into one checked
 * TOpcoesPeriferico. The first argument chooses the mode, and the mode decides which defaults,
 * which option reader and which final check apply. Each option is tried with LerOpcaoComum first
 * and then with the reader of the mode, which refuses names it does not know. ConferirBalanca and
 * ConferirLeitor run last, because they compare options with one another and so need all of them
 * read.
 */
#include "opcoes_periferico.h"

#include "quadros_periferico.h"

#include <QStringList>

namespace {

using TModo = TOpcoesPeriferico::TModo;

// Both modes share the field intervalo, whose struct default is 0, so Ler puts the default of the
// chosen mode there before it reads the options.
constexpr int IntervaloBalanca = 100;
constexpr int IntervaloLeitor = 3000;
// Replaces the struct's 3 decimals in the colchetes protocol when --decimais is not given.
constexpr int DecimaisColchetes = 2;

// Read only in the reader mode, to say that an option belongs to the scale instead of calling it
// unknown. --inicio and --fim are left out because both modes take them, as a character code here
// and as text there. A new scale option needs an entry here as well as a branch in
// LerOpcaoBalanca.
const QStringList OpcoesBalanca{"--porta", "--protocolo", "--pesagem", "--gramas", "--oscilar",
                                "--nunca-estavel", "--decimais", "--tamanho-peso",
                                "--caractere-estavel", "--caractere-instavel", "--quadro"};
// The counterpart for the scale mode: names that get the "só vale no modo leitor" message there.
const QStringList OpcoesLeitor{"--arquivo", "--gerar", "--pre-etiqueta-inicial", "--produto", "--pecas"};
// The part of OpcoesLeitor that describes generated barcodes; ConferirLeitor passes it to
// ConferirOrigem.
const QStringList OpcoesGeracao{"--pre-etiqueta-inicial", "--produto", "--pecas"};
// Refused with the sequencia protocol, which sends settled weights only and has no stability
// character.
const QStringList OpcoesEstabilidade{"--oscilar", "--nunca-estavel", "--caractere-estavel",
                                     "--caractere-instavel"};
// Refused with colchetes, which marks an unsettled weight with a "U" of its own. --oscilar and
// --nunca-estavel stay valid there, hence the separate list.
const QStringList OpcoesCaractere{"--caractere-estavel", "--caractere-instavel"};
// Everything that shapes the content of a frame, which --quadro replaces as a whole. --inicio and
// --fim are not listed, because they still surround the given text.
const QStringList OpcoesConteudo{"--protocolo", "--gramas", "--oscilar", "--nunca-estavel", "--decimais",
                                 "--tamanho-peso", "--caractere-estavel", "--caractere-instavel"};

// Reads one character that fits a single Latin-1 byte. "É" (U+00C9) gives the byte 0xC9; "€"
// (U+20AC), an empty text and a text of two characters are refused.
char LerCaractere(const QString& opcao, const QString& texto)
{
    // The size test comes first because texto[0] must not be read from an empty string. The upper
    // bound has to hold before toLatin1, which cannot represent characters above 0xFF.
    if (texto.size() != 1 || texto[0].unicode() < 0x20 || texto[0].unicode() > 0xFF || texto[0] == '\x7F')
        Recusar(QString("Valor inválido para %1: \"%2\" (um caractere visível ou espaço).").arg(opcao, texto));
    return texto[0].toLatin1();
}

// Turns a text option into the bytes to send, with names such as <CR> standing for their control
// characters, as the help describes.
QByteArray LerTexto(const QString& opcao, const QString& texto)
{
    // Checked before the conversion, so that a character without a Latin-1 byte is reported with
    // the option's name. An empty text passes.
    for (const QChar c : texto) {
        if (c.unicode() > 0xFF)
            Recusar(QString("Valor inválido para %1: \"%2\" (só caracteres Latin-1).").arg(opcao, texto));
    }
    return LerBytes(texto);
}

// The comparison is exact, so "Posicional" with a capital is refused. The function ends without a
// return value, which is valid only because Recusar never comes back.
TProtocoloBalanca LerProtocolo(const QString& texto)
{
    if (texto == "posicional")
        return TProtocoloBalanca::Posicional;
    if (texto == "sequencia")
        return TProtocoloBalanca::Sequencia;
    if (texto == "colchetes")
        return TProtocoloBalanca::Colchetes;
    Recusar(QString("Protocolo desconhecido: \"%1\" (use posicional, sequencia ou colchetes).").arg(texto));
}

// Also relies on Recusar not returning. Ajuda is no word of the command line: that mode is reached
// through --help alone.
TModo LerModo(const QString& texto)
{
    if (texto == "balanca")
        return TModo::Balanca;
    if (texto == "leitor")
        return TModo::Leitor;
    Recusar(QString("Modo desconhecido: \"%1\" (use balanca ou leitor).").arg(texto));
}

// Refuses OPCAO, which the current mode does not take: an option of the mode OUTRO_MODO when it
// is among OPCOES_OUTRO_MODO, otherwise an unknown one.
[[noreturn]] void RecusarOpcao(const QString& opcao, const QStringList& opcoesOutroModo, const QString& outroModo)
{
    // In the reader mode, --gramas gets the message that it only goes with balanca, while a
    // misspelt --grama falls through to the unknown option below.
    if (opcoesOutroModo.contains(opcao))
        Recusar(QString("A opção %1 só vale no modo %2.").arg(opcao, outroModo));
    Recusar(QString("Opção desconhecida: \"%1\" (veja simulador_periferico --help).").arg(opcao));
}

// The options both modes take; false when A is none of them.
bool LerOpcaoComum(TOpcoesPeriferico& o, const QStringList& argumentos, qsizetype& i)
{
    // A reference to the list element, not to the position, so it keeps naming the option if
    // LerValor moves i.
    const QString& a = argumentos[i];
    // These branches come before those of the mode, so a mode reader never sees these four names.
    // When none matches, LerValor has not been called and i still points at the option for the
    // next reader.
    if (a == "--serial")
        o.serial = LerValor(argumentos, i);
    else if (a == "--baud")
        o.baud = static_cast<qint32>(LerInteiro(a, LerValor(argumentos, i), 50, 4000000));
    else if (a == "--intervalo")
        o.intervalo = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 3600000));
    else if (a == "--quantidade")
        o.quantidade = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 1000000));
    else
        return false;
    return true;
}

// Stores one scale option, or refuses it. Only ranges are checked here; whether options fit the
// protocol is left to ConferirBalanca, because --protocolo may come after them.
void LerOpcaoBalanca(TOpcoesPeriferico& o, const QStringList& argumentos, qsizetype& i)
{
    TOpcoesBalanca& b = o.balanca;
    const QString& a = argumentos[i];
    // --porta accepts 0, which asks for any free port, so the value for "not given" is -1 and
    // later tests compare with < 0. --inicio and --fim are character codes from 0 to 255, where 0
    // sends no character at all.
    if (a == "--porta")
        o.porta = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 65535));
    else if (a == "--protocolo")
        b.protocolo = LerProtocolo(LerValor(argumentos, i));
    else if (a == "--pesagem")
        b.pesagem = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 3600000));
    else if (a == "--gramas")
        b.gramas = LerInteiro(a, LerValor(argumentos, i), 0, 999999999);
    else if (a == "--oscilar")
        b.oscilar = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 1000000));
    else if (a == "--nunca-estavel")
        b.nuncaEstavel = true;
    else if (a == "--inicio")
        b.inicio = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 255));
    else if (a == "--fim")
        b.fim = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 255));
    else if (a == "--decimais")
        b.decimais = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 6));
    else if (a == "--tamanho-peso")
        b.tamanhoPeso = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 1, 12));
    else if (a == "--caractere-estavel")
        b.caractereEstavel = LerCaractere(a, LerValor(argumentos, i));
    else if (a == "--caractere-instavel")
        b.caractereInstavel = LerCaractere(a, LerValor(argumentos, i));
    else if (a == "--quadro")
        b.quadro = LerTexto(a, LerValor(argumentos, i));
    else
        RecusarOpcao(a, OpcoesLeitor, "leitor");
}

// Stores one reader option, or refuses it. The limits match the generated barcode: up to 10 digits
// for the label, 9 for the product and 2 for the pieces, hence 0 to 99.
void LerOpcaoLeitor(TOpcoesPeriferico& o, const QStringList& argumentos, qsizetype& i, bool& gerar)
{
    TOpcoesLeitor& l = o.leitor;
    const QString& a = argumentos[i];
    // --gerar only sets the caller's flag, since TOpcoesLeitor marks generated codes by an empty
    // arquivo. The product stays text, because it is padded with zeros and not calculated with.
    // --inicio and --fim are texts here, so several characters can go before or after a code.
    if (a == "--arquivo")
        l.arquivo = LerValor(argumentos, i);
    else if (a == "--gerar")
        gerar = true;
    else if (a == "--pre-etiqueta-inicial")
        l.preEtiquetaInicial = LerDigitos(a, LerValor(argumentos, i), 10).toLongLong();
    else if (a == "--produto")
        l.produto = LerDigitos(a, LerValor(argumentos, i), 9);
    else if (a == "--pecas")
        l.pecas = static_cast<int>(LerInteiro(a, LerValor(argumentos, i), 0, 99));
    else if (a == "--inicio")
        l.inicio = LerTexto(a, LerValorTexto(argumentos, i));
    else if (a == "--fim")
        l.fim = LerTexto(a, LerValorTexto(argumentos, i));
    else
        RecusarOpcao(a, OpcoesBalanca, "balanca");
}

// Checks the scale options against one another and fills in the one default that depends on the
// protocol, which is why it changes o.
void ConferirBalanca(TOpcoesPeriferico& o, const QStringList& dadas)
{
    TOpcoesBalanca& b = o.balanca;
    // Equal results mean both or neither. With no option, serial is empty and porta is -1: true ==
    // true, refused. With both, false == false, also refused. Only one of the two makes the sides
    // differ.
    if (o.serial.isEmpty() == (o.porta < 0))
        Recusar("Use --serial DISPOSITIVO ou --porta P (uma das duas).");
    // baud has a default of 9600, so only dadas can tell whether the user gave it.
    if (o.porta >= 0 && dadas.contains("--baud"))
        Recusar("A opção --baud só vale com --serial.");
    // Goes through the names given, not the values, so an option is refused even when its value
    // equals the default: --quadro with --gramas 20500 is an error.
    for (const QString& opcao : dadas) {
        if (dadas.contains("--quadro") && OpcoesConteudo.contains(opcao))
            Recusar(QString("A opção %1 não vale com --quadro.").arg(opcao));
        if (b.protocolo == TProtocoloBalanca::Sequencia && OpcoesEstabilidade.contains(opcao))
            Recusar(QString("A opção %1 não vale no protocolo sequencia.").arg(opcao));
        if (b.protocolo == TProtocoloBalanca::Colchetes && OpcoesCaractere.contains(opcao))
            Recusar(QString("A opção %1 não vale no protocolo colchetes.").arg(opcao));
    }
    // The defaults count too: --caractere-estavel O alone is refused, because the unsettled
    // character is already O.
    if (b.caractereEstavel == b.caractereInstavel)
        Recusar("Os caracteres de peso estável e instável precisam ser diferentes.");
    // Must come before the length check below, which formats the weight with these decimals. A
    // --decimais given by the user is kept, even if it is 3.
    if (b.protocolo == TProtocoloBalanca::Colchetes && !dadas.contains("--decimais"))
        b.decimais = DecimaisColchetes;
    // Checking the settled weight is enough, as the unsettled ones climb towards it from below.
    // With the defaults, 20500 g at 3 implied decimals needs 5 digits and fits in 6; with
    // --tamanho-peso 4 it is refused.
    if (FormatarPeso(b, b.gramas).size() > b.tamanhoPeso)
        Recusar(QString("O peso de --gramas não cabe em %1 caracteres com %2 decimais.")
                    .arg(b.tamanhoPeso).arg(b.decimais));
}

// Checks the reader options against one another once all are read.
void ConferirLeitor(TOpcoesPeriferico& o, const QStringList& dadas, bool gerar)
{
    const TOpcoesLeitor& l = o.leitor;
    // The reader has no TCP form: LerOpcaoLeitor refuses --porta as a scale option, so a serial
    // device is the only way to send.
    if (o.serial.isEmpty())
        Recusar("Informe o dispositivo do leitor (--serial DISPOSITIVO).");
    ConferirOrigem(l.arquivo, gerar, dadas, OpcoesGeracao);
    // Generated labels count up from the first, so the number of codes matters; 0 stands for the
    // default, 20 according to the help. Starting at 1001, that ends at 1020.
    if (gerar)
        ConferirPreEtiquetas(l.preEtiquetaInicial, o.quantidade > 0 ? o.quantidade : QuantidadeCodigosPadrao);
}

} // namespace

TOpcoesPeriferico TOpcoesPeriferico::Ler(const QStringList& argumentos)
{
    TOpcoesPeriferico o;
    // Comes before the mode is read, because --help may be the first argument and LerModo would
    // refuse it as an unknown mode.
    if (argumentos.contains("--help") || argumentos.contains("-h"))
        return o;
    // Keeps the access to argumentos[0] below within the list.
    if (argumentos.isEmpty())
        Recusar("Informe o modo: balanca ou leitor (veja simulador_periferico --help).");
    o.modo = LerModo(argumentos[0]);
    // Has to precede the option loop: set afterwards, it would overwrite the user's --intervalo.
    o.intervalo = o.modo == TModo::Balanca ? IntervaloBalanca : IntervaloLeitor;
    bool gerar = false;
    // Starts at index 1, after the mode word. The lambda fills o and gerar by reference, so both
    // are ready for the checks that follow.
    const QStringList dadas = LerOpcoes(argumentos, 1, [&](qsizetype& i) {
        // True means the option has been stored; going on would make the reader of the mode refuse
        // it.
        if (LerOpcaoComum(o, argumentos, i))
            return;
        if (o.modo == TModo::Balanca)
            LerOpcaoBalanca(o, argumentos, i);
        else
            LerOpcaoLeitor(o, argumentos, i, gerar);
    });
    // gerar matters to the reader alone; in the scale mode it stays false, as --gerar is refused
    // there.
    if (o.modo == TModo::Balanca)
        ConferirBalanca(o, dadas);
    else
        ConferirLeitor(o, dadas, gerar);
    return o;
}

QString TOpcoesPeriferico::Ajuda()
{
    // Decoded as UTF-8 because of the accented letters. Defaults and ranges are repeated by hand,
    // so a change in the structs, in the constants above or in the option readers needs the same
    // change here.
    return QString::fromUtf8(
        "Uso:\n"
        "  simulador_periferico balanca (--serial DISPOSITIVO | --porta P) [--baud B]\n"
        "      [--protocolo posicional|sequencia|colchetes] [--intervalo MS] [--pesagem MS]\n"
        "      [--gramas G] [--oscilar N] [--nunca-estavel] [--inicio CODIGO] [--fim CODIGO]\n"
        "      [--decimais D] [--tamanho-peso N] [--caractere-estavel C] [--caractere-instavel C]\n"
        "      [--quadro TEXTO] [--quantidade N]\n"
        "  simulador_periferico leitor --serial DISPOSITIVO (--arquivo ARQUIVO | --gerar) [--baud B]\n"
        "      [--intervalo MS] [--quantidade N] [--pre-etiqueta-inicial ID] [--produto CODIGO]\n"
        "      [--pecas N] [--inicio TEXTO] [--fim TEXTO]\n"
        "\n"
        "Simula a balança ou o leitor de código de barras ligados à estação de produção.\n"
        "\n"
        "balanca: envia um quadro de peso a cada --intervalo ms pela porta serial DISPOSITIVO\n"
        "  (B baud, 8 bits, sem paridade, 1 bit de parada) ou, com --porta, a cada cliente conectado\n"
        "  à porta TCP P de 127.0.0.1 (0 escolhe uma porta livre); sem cliente, espera um conectar.\n"
        "  Uma pesagem dura --pesagem ms: o primeiro quadro depois desse tempo começa outra.\n"
        "  Em cada pesagem os --oscilar primeiros quadros levam pesos instáveis que sobem em direção\n"
        "  ao peso, G - G/2, G - G/3, G - G/4, ..., e os seguintes repetem G como peso estável;\n"
        "  com --nunca-estavel o peso nunca estabiliza.\n"
        "  Cada quadro é o caractere de código --inicio, o conteúdo e o caractere de código --fim.\n"
        "  Posições contadas no conteúdo, a partir de 1, sem os caracteres de início e fim:\n"
        "  posicional (padrão): posição 1, o caractere de estabilidade (--caractere-estavel, padrão\n"
        "    E; --caractere-instavel, padrão O); a partir da posição 2, o peso em --tamanho-peso\n"
        "    dígitos (padrão 6: posições 2 a 7) com zeros à esquerda e --decimais decimais\n"
        "    implícitos (padrão 3).\n"
        "    Com os padrões, 20,500 kg estável vai como os 9 bytes <STX>E020500<ETX>:\n"
        "    código 2, \"E020500\", código 3. A estação o lê com INICIO_STRING 2, FIM_STRING 3,\n"
        "    POSICOES_ESTAB 1, CARACTER_ESTAB E, UTILIZA_ESTABILIZACAO_BALANCA 1, POSICOES_PESO 2,\n"
        "    TAMANHO_STRING 6, NUMERO_DECIMAIS 3 e TAMANHO_BUFFER 7, o tamanho do conteúdo\n"
        "    (1 + --tamanho-peso; numa balança serial também vale 0).\n"
        "  sequencia: o número da pesagem em 3 dígitos (001 a 999, depois volta a 001), um espaço\n"
        "    e o peso como no posicional, a partir da posição 5: <STX>001 020500<ETX>. Só envia o\n"
        "    peso estável, pois o número da pesagem já faz o peso contar como estável.\n"
        "  colchetes: o peso em kg com ponto e 2 casas entre colchetes; instável, \"U\" e o peso\n"
        "    alinhado à direita com espaços em 6 caracteres: <STX>[U  1.25]<ETX>; estável, o peso\n"
        "    com zeros à esquerda em 7 caracteres: <STX>[0020.50]<ETX>.\n"
        "\n"
        "  --serial DISPOSITIVO      porta serial (ex.: /dev/ttyUSB0)\n"
        "  --porta P                 porta TCP em 127.0.0.1 (balança de rede)\n"
        "  --baud B                  velocidade da porta serial (padrão 9600)\n"
        "  --protocolo X             posicional (padrão), sequencia ou colchetes\n"
        "  --intervalo MS            pausa entre quadros (padrão 100)\n"
        "  --pesagem MS              duração de cada pesagem (padrão 3000; 0: cada quadro é uma\n"
        "                            pesagem nova)\n"
        "  --gramas G                peso estável em gramas (padrão 20500)\n"
        "  --oscilar N               quadros instáveis no começo de cada pesagem (padrão 5)\n"
        "  --nunca-estavel           todo quadro leva peso instável\n"
        "  --inicio CODIGO           código do caractere antes de cada quadro (padrão 2, STX;\n"
        "                            0: nenhum; a estação precisa dele numa balança de rede)\n"
        "  --fim CODIGO              código do caractere depois de cada quadro (padrão 3, ETX;\n"
        "                            13: CR; 0: nenhum)\n"
        "  --decimais D              casas decimais do peso, de 0 a 6 (padrão 3; colchetes, 2)\n"
        "  --tamanho-peso N          caracteres do peso (padrão 6; nos colchetes, o do peso\n"
        "                            instável; o estável leva um a mais)\n"
        "  --caractere-estavel C     caractere do peso estável (padrão E; posicional)\n"
        "  --caractere-instavel C    caractere do peso instável (padrão O; posicional)\n"
        "  --quadro TEXTO            envia TEXTO como conteúdo de todo quadro, entre os caracteres\n"
        "                            de início e fim (ex.: E-00300; <NUL> e os outros nomes de\n"
        "                            caracteres de controle entre < e > valem o caractere); não\n"
        "                            se usa com as opções de protocolo, peso e estabilidade\n"
        "  --quantidade N            quantos quadros enviar (padrão: sem fim)\n"
        "\n"
        "leitor: envia pela porta serial DISPOSITIVO (B baud, 8N1) um código de barras a cada\n"
        "  --intervalo ms, entre os textos --inicio e --fim.\n"
        "\n"
        "  --arquivo ARQUIVO         um código por linha, enviado como está (linhas vazias são puladas)\n"
        "  --gerar                   gera códigos de 25 caracteres: produto com zeros à esquerda até 9\n"
        "                            (posições 1 a 9), pré-etiqueta até 10 (10 a 19), \"R\", \"1\", \"0\",\n"
        "                            peças em 2 dígitos (23 e 24) e \"%\"\n"
        "                            (ex.: 0000123450000001001R1002%)\n"
        "  --intervalo MS            pausa entre códigos (padrão 3000)\n"
        "  --quantidade N            quantos enviar (padrão: todas as linhas do arquivo; 20 gerados)\n"
        "  --pre-etiqueta-inicial ID primeira pré-etiqueta, contando para cima (padrão 1001)\n"
        "  --produto CODIGO          código do produto (padrão 12345)\n"
        "  --pecas N                 peças por caixa, 0 a 99 (padrão 2)\n"
        "  --inicio TEXTO            texto antes de cada código (padrão: nenhum)\n"
        "  --fim TEXTO               texto depois de cada código (padrão <CR><LF>)\n"
        "                            Nos textos, <CR>, <LF>, <STX>, <ETX> e os outros nomes de\n"
        "                            caracteres de controle entre < e > valem o caractere.\n"
        "  --help                    mostra esta ajuda\n"
        "\n"
        "Cada quadro ou código enviado vai para a saída padrão numa linha, com os caracteres de\n"
        "controle escritos pelo nome: <STX>E020500<ETX>. Avisos vão para a saída de erros; com\n"
        "--porta, o primeiro diz \"escutando em 127.0.0.1:P\".\n"
        "SIGINT ou SIGTERM encerram o simulador.\n"
        "Saída 0: encerrado por sinal ou depois de --quantidade; 1: a porta serial não abriu ou\n"
        "falhou, ou a porta TCP não pôde ser escutada; 2: argumentos inválidos.\n");
}
