/*
 * Opens and watches the barcode reader and the scale, and turns scale messages into a stable
 * weight for one box. What arrives is stored in the window's slots by the devices' signal
 * handlers; LerPeso and RetirarCodigo take it out from there on the reading side. Montar has to
 * run first, because it loads the parameters that choose between the serial and the network path
 * and between the Toledo and the generic decoding. From then on a timer reopens lost devices,
 * while each LerPeso starts from emptied scale slots and keeps the last stable reading.
 */
#include "pesagem.h"

#include "comandos_estacao.h"
#include "divisor_pacotes.h"
#include "erro.h"
#include "interface_operador.h"
#include "porta_serial.h"
#include "query.h"
#include "texto_numero.h"

#include <QDateTime>
#include <QLocale>
#include <QThread>
#include <algorithm>

namespace {

const QString SemBalancas = "ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.";
constexpr int IntervaloVigia = 5000;

// The character whose code is CODIGO; empty for 0.
QString Caractere(qint32 codigo)
{
    return codigo == 0 ? QString() : QString(QChar(codigo));
}

// A weight in kg as the workstation writes numbers: its shortest form with the regional decimal
// separator.
QString TextoPeso(double peso)
{
    return TextoNumero(peso).replace('.', QLocale().decimalPoint());
}

// Why the serial port of DISPOSITIVO is closed. A port the station has no name for is never
// tried again, so TENTATIVA is said only of a named one.
QString SituacaoPortaFechada(const QString& dispositivo, const QString& fechado, const TPortaSerial& porta,
                             const QString& tentativa)
{
    const QString nome = porta.Nome().trimmed();
    if (nome.isEmpty())
        return dispositivo + " " + fechado + ": nenhuma porta configurada para a estação.";
    QString motivo = porta.Erro();
    // A missing device outranks the stored error, so an unplugged port is reported as not found
    // even if an earlier attempt left another text.
    if (!PortaExiste(nome))
        motivo = "porta não encontrada";
    else if (motivo.isEmpty())
        motivo = "porta ainda não aberta";
    // All four texts go in through one arg call, which fills the markers in a single pass, so a
    // percent sign inside a port name or an error text is not taken for a marker.
    return QString("%1 (porta \"%2\") %3: %4.").arg(dispositivo, nome, fechado, motivo) + tentativa;
}

} // namespace

// --- the window's devices -------------------------------------------------------------------

TPerifericosBalanca::TPerifericosBalanca(TSlotsEstacao& slotsEstacao, TAvisosLink avisos, QObject* parent)
    : QObject(parent),
      FComPortLeitor(std::make_unique<TPortaSerial>()),
      FDataPacketLeitor(std::make_unique<TDivisorPacotes>()),
      FDataPacketBalanca(std::make_unique<TDivisorPacotes>()),
      FSituacao(std::move(avisos))
{
    // The handlers below capture these pointers by value, since they run long after the
    // constructor has returned; the slots must therefore outlive the connections.
    TSlotEntrega* leitor = &slotsEstacao.vRetornoComPortLeitor;
    TSlotEntrega* balanca = &slotsEstacao.vRetornoComPortBalanca;
    TSlotEntrega* rede = &slotsEstacao.vRetornossClientBalanca;
    connect(FDataPacketLeitor.get(), &TDivisorPacotes::Pacote, this, [leitor](const QString& p) { leitor->Gravar(p); });
    connect(FDataPacketBalanca.get(), &TDivisorPacotes::Pacote, this, [balanca](const QString& p) { balanca->Gravar(p); });
    // Latin-1 turns each byte into exactly one character, so positions counted in the text match
    // positions in the bytes sent. A network read may hold part of a frame or several; cutting it
    // is left to ProximaMensagem.
    connect(&FssClientBalanca, &QTcpSocket::readyRead, this,
            [this, rede] { rede->Gravar(QString::fromLatin1(FssClientBalanca.readAll())); });
    // The reason is kept until the next successful connection, so the notice can still name it
    // while new attempts are running.
    connect(&FssClientBalanca, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError erro) {
        FErroBalancaRede = DescreverErroSocket(erro, FssClientBalanca.errorString(), TNomesPar::Balanca);
    });
    connect(&FssClientBalanca, &QTcpSocket::connected, this, [this] { FErroBalancaRede.clear(); });
    FVigia.setInterval(IntervaloVigia);
    connect(&FVigia, &QTimer::timeout, this, &TPerifericosBalanca::Reabrir);
}

TPerifericosBalanca::~TPerifericosBalanca() = default;

void TPerifericosBalanca::DefinirPortaBalanca(TPortaSerial* porta)
{
    // The pointer does not own the port, which belongs to the device list. It also steers the
    // status and the reopening: null means that no serial scale was chosen, so the socket is
    // looked at instead.
    FComPortBalanca = porta;
    FDataPacketBalanca->Anexar(porta);
}

void TPerifericosBalanca::Vigiar()
{
    // Starting a running timer restarts it, so after a repeated set-up the next attempt comes a
    // full interval later; the status is published at once and does not wait for it.
    FVigia.start();
    AtualizarSituacao();
}

void TPerifericosBalanca::AtualizarSituacao()
{
    const QString tentativa = QString(" Nova tentativa a cada %1 segundos.").arg(IntervaloVigia / 1000);
    QString situacao;
    // Only the first closed device is reported, the reader before the scale. With everything open
    // the text stays empty, and setting it takes an earlier notice away.
    if (!FComPortLeitor->Aberta())
        situacao = SituacaoPortaFechada("Leitor de código de barras", "não está aberto", *FComPortLeitor, tentativa);
    else if (FComPortBalanca && !FComPortBalanca->Aberta())
        situacao = SituacaoPortaFechada("Balança", "não está aberta", *FComPortBalanca, tentativa);
    else if (!FComPortBalanca && FssClientBalanca.state() != QAbstractSocket::ConnectedState)
        situacao = QString("Balança de rede sem conexão: %1.").arg(MotivoSemConexao()) + tentativa;
    FSituacao.Definir(situacao);
}

QString TPerifericosBalanca::MotivoSemConexao() const
{
    if (!FErroBalancaRede.isEmpty())
        return FErroBalancaRede;
    // Without a stored error, host lookup and every other state between unconnected and connected
    // count as "conectando".
    return FssClientBalanca.state() == QAbstractSocket::UnconnectedState ? "não conectada" : "conectando";
}

void TPerifericosBalanca::Reabrir()
{
    // Ports without a name or not present on the machine are passed over, and the scale pointer
    // may be null. The status is refreshed after the attempts, so a recovered port clears its
    // notice in the same tick.
    for (TPortaSerial* porta : {FComPortLeitor.get(), FComPortBalanca})
        if (porta && !porta->Aberta() && !porta->Nome().trimmed().isEmpty() && PortaExiste(porta->Nome()))
            porta->Abrir();
    ReconectarSocket(FssClientBalanca);
    AtualizarSituacao();
}

void TPerifericosBalanca::Fechar()
{
    // The timer stops first; a tick after the closing would open the ports again.
    FVigia.stop();
    FSituacao.Limpar();
    FecharPorta(FComPortLeitor.get());
    FecharPorta(FComPortBalanca);
    FecharPorta(&FssClientBalanca);
}

// --- set-up ---------------------------------------------------------------------------------

TPesagem::TPesagem(TPerifericosBalanca& perifericos, TSlotsEstacao& slotsEstacao, const QString& conexao)
    : FPerifericos(perifericos), FSlots(slotsEstacao), FConexao(conexao)
{
}

void TPesagem::Montar(qint32 codigoEmpresa, const QString& nomeEstacao)
{
    TQuery Q_Balanca(FConexao, Comandos::Balanca());
    Q_Balanca.ParamByName("NOME_ESTACAO").AsString(nomeEstacao);
    Q_Balanca.ParamByName("CODIGO_EMPRESA").AsInteger(codigoEmpresa);
    Q_Balanca.Open();
    // Checked before any device is touched, so a workstation without scales leaves the open ports
    // as they were.
    if (Q_Balanca.IsEmpty())
        throw EErroConfiguracao(SemBalancas);
    const double idItem = Q_Balanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsFloat();
    FParametroPeriferico = CarregarParametrizacaoPeriferico(FConexao, codigoEmpresa, nomeEstacao,
                                                            static_cast<qint32>(idItem));
    // Has to come before SetarConfiguracaoBalanca, whose index is looked up in the port list
    // filled here. A port that is not in the list gives -1, which the serial branch refuses.
    CriaListaBalanca(codigoEmpresa, nomeEstacao);
    SetarConfiguracaoLeitor();
    if (FParametroPeriferico.TipoRotinaBalanca == "G")
        SetarConfiguracaoBalancaGenerica();
    pesagemAtiva = false;
    SetarConfiguracaoBalanca(idItem, FPerifericos.PortasLista().indexOf(Q_Balanca.FieldByName("PORTA").AsString()));
    FPerifericos.Vigiar();
}

// One device object per scale port of the workstation: a serial port for a serial scale, a TCP
// client for a network scale; built once for the window.
void TPesagem::CriaListaBalanca(qint32 codigoEmpresa, const QString& nomeEstacao)
{
    if (FPerifericos.ListaCriada())
        return;
    TQuery Q_ListaBalanca(FConexao, Comandos::ListaBalanca());
    Q_ListaBalanca.ParamByName("CODIGO_EMPRESA").AsInteger(codigoEmpresa);
    Q_ListaBalanca.ParamByName("NOME_ESTACAO").AsString(nomeEstacao);
    Q_ListaBalanca.Open();
    auto& lista = FPerifericos.FListaDeBalanca();
    for (Q_ListaBalanca.First(); !Q_ListaBalanca.Eof(); Q_ListaBalanca.Next()) {
        const TParametrizacaoPeriferico parametros = CarregarParametrizacaoPeriferico(
            FConexao, codigoEmpresa, nomeEstacao,
            static_cast<qint32>(Q_ListaBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger()));
        if (parametros.balancaComunicacao == "S")
            lista.push_back(std::make_unique<TPortaSerial>());
        else if (parametros.balancaComunicacao == "I")
            lista.push_back(std::make_unique<QTcpSocket>());
        else
            continue;
        // Reached only when a device was added, which keeps both lists in step. With ports A
        // (serial), B (another kind) and C (serial), B is in neither list and C has index 1 in
        // both.
        FPerifericos.PortasLista().append(Q_ListaBalanca.FieldByName("PORTA").AsString());
    }
    FPerifericos.MarcarListaCriada();
}

// A reader port a thread before this one left open is kept as it is: opening it again would drop
// the barcode in flight.
void TPesagem::SetarConfiguracaoLeitor()
{
    const TPortaSerial& porta = FPerifericos.ComPortLeitor();
    const TParametrizacaoPeriferico& p = FParametroPeriferico;
    // An open port is still reopened when the parameters name a different one; while Parametrizado
    // is false the name is not compared.
    if (porta.Aberta() && (!p.Parametrizado || porta.Nome() == p.PortaComunicacaoLeitor))
        return;
    AbrirPortaLeitor(FPerifericos.ComPortLeitor(), FPerifericos.DataPacketLeitor(), FParametroPeriferico);
}

void TPesagem::SetarConfiguracaoBalancaGenerica()
{
    const TParametrizacaoPeriferico& p = FParametroPeriferico;
    FBalanca.PosicaoCaracterEstabilizacao(static_cast<qint16>(p.PosicoesInicioEstab));
    FBalanca.CaracterPesoEstavel(p.CaracterEstab);
    FBalanca.PosicaoInicioPeso(static_cast<qint16>(p.PosicoesInicioPeso));
    FBalanca.TamanhoPeso(static_cast<qint16>(p.TamanhoString));
    FBalanca.CasasDecimaisPeso(static_cast<qint16>(p.NumeroDecimais));
    FBalanca.UtilizaEstabilizacaoBalanca(static_cast<qint16>(p.UtilizaEstabilizacaoBalanca));
    FBalanca.QuantidadeVerificacoesPeso(static_cast<qint16>(p.QuantidadeVerificacaoPeso));
    FBalanca.UtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    FBalanca.TamanhoBuffer(static_cast<qint16>(p.TamanhoBuffer));
    FBalanca.CaracterInicioString(p.CaracterInicio);
    FBalanca.CaracterFimString(p.CaracterFim);
}

// The default scale: its serial port (the list's entry at INDICE) with the packet splitter cut at
// the start and end characters, or its network client. A port or client a thread before this one
// left open is kept as it is, so that the weighing of the box in hand goes on.
void TPesagem::SetarConfiguracaoBalanca(double idItem, qsizetype indice)
{
    if (FParametroPeriferico.balancaComunicacao == "S") {
        FecharPorta(&FPerifericos.ssClientBalanca());
        auto& lista = FPerifericos.FListaDeBalanca();
        // The cast gives null for an entry that holds a socket, so a network entry is refused in
        // the same way as an index outside the list.
        auto* porta = indice >= 0 && indice < static_cast<qsizetype>(lista.size())
                          ? qobject_cast<TPortaSerial*>(lista[static_cast<size_t>(indice)].get())
                          : nullptr;
        if (!porta)
            throw EErroConfiguracao("A porta serial da balança padrão não está entre as portas da estação.");
        if (porta == FPerifericos.ComPortBalanca() && porta->Aberta())
            return;
        // The splitter is attached and given its delimiters before the port opens, so the first
        // bytes that arrive are already cut with the current characters.
        FPerifericos.DefinirPortaBalanca(porta);
        FPerifericos.DataPacketBalanca().StringInicio(Caractere(FParametroPeriferico.CaracterInicio));
        FPerifericos.DataPacketBalanca().StringFim(Caractere(FParametroPeriferico.CaracterFim));
        if (porta->Aberta())
            porta->Fechar();
        AbrirPortaBalanca(porta, FParametroPeriferico);
        FParametroPeriferico.id_parametro_balanca_item = idItem;
        DetectarPortaBalanca(FConexao, FParametroPeriferico, *porta);
    } else if (FParametroPeriferico.balancaComunicacao == "I"
               && FPerifericos.ssClientBalanca().state() != QAbstractSocket::ConnectedState) {
        FecharPorta(FPerifericos.ComPortBalanca());
        AbrirPortaBalanca(&FPerifericos.ssClientBalanca(), FParametroPeriferico);
        VerificarConexaoSocket(FPerifericos.ssClientBalanca());
    }
}

// --- weighing -------------------------------------------------------------------------------

// Only a stable weight decoded from a frame of this weighing counts: a moving box, a frame that
// does not decode, or the weight of the box before, never reaches a label sold by weight.
QString TPesagem::LerPeso(int limiteMs, const std::function<bool()>& parar)
{
    // Both decoders return empty text while this flag is false, so it has to be set before the
    // first message is read.
    pesagemAtiva = true;
    FSlots.vRetornoComPortBalanca.Limpar();
    FSlots.vRetornossClientBalanca.Limpar();
    FBalanca.ReiniciarLeitura();
    FFramesPendentes = false;
    const QDeadlineTimer limite(limiteMs);
    QString peso = Pesar(limite, parar, {});
    // The second pass ignores the stop, or it would end at once, and starts from the weight
    // already found. The earlier deadline wins: with a limit of 15000 ms and a stop after 1000 ms
    // it runs 10000 ms more; with a limit of 3000 ms, only the remaining 2000 ms.
    if (parar() && !limite.hasExpired())
        peso = Pesar(std::min(limite, QDeadlineTimer(EsperaParadaMs)), [] { return false; }, peso);
    pesagemAtiva = false;
    return peso;
}

QString TPesagem::Pesar(const QDeadlineTimer& limite, const std::function<bool()>& parar, QString peso)
{
    // The loop does not end at the first stable weight: a later one replaces it, and an unsettled
    // reading leaves it alone. Readings of "12,5", empty and "12,4" give "12,4".
    for (QString mensagem = ProximaMensagem(limite, parar); !mensagem.isEmpty();
         mensagem = ProximaMensagem(limite, parar)) {
        const QString lido = Ler(mensagem);
        if (!lido.isEmpty())
            peso = lido;
    }
    return peso;
}

QString TPesagem::RetirarCodigo(const std::function<bool()>& parar)
{
    FCodigoEmMaos = FSlots.vRetornoComPortLeitor.Retirar(parar).texto.trimmed();
    return FCodigoEmMaos;
}

qsizetype TPesagem::DescartarLeiturasRepetidas()
{
    const QString codigo = FCodigoEmMaos;
    // Clearing the code makes a second call return 0. The comparison trims as RetirarCodigo does,
    // so a queued "789" with a trailing line end still matches "789".
    FCodigoEmMaos.clear();
    if (codigo.isEmpty())
        return 0;
    return FSlots.vRetornoComPortLeitor.Descartar(
        [&codigo](const TMensagemSlot& mensagem) { return mensagem.texto.trimmed() == codigo; });
}

QString TPesagem::ProximaMensagem(const QDeadlineTimer& limite, const std::function<bool()>& parar)
{
    const QString& comunicacao = FParametroPeriferico.balancaComunicacao;
    while (!limite.hasExpired() && !parar()) {
        // One network read can hold several frames. With two, the first is returned and sets the
        // flag, the next call takes the second without waiting, and the one after finds nothing,
        // clears the flag and goes back to the slot.
        if (comunicacao == "I" && FFramesPendentes) {
            const QString quadro = FBalanca.geraStringLeitura({});
            if (!quadro.isEmpty())
                return quadro;
            FFramesPendentes = false;
        }
        TSlotEntrega& slot = comunicacao == "I" ? FSlots.vRetornossClientBalanca : FSlots.vRetornoComPortBalanca;
        const TMensagemSlot recebida = slot.Retirar(parar, limite);
        // An empty result goes back to the loop condition, which ends the wait on a stop or at the
        // limit.
        if (recebida.texto.isEmpty())
            continue;
        if (comunicacao != "I") {
            // Blank packets are skipped here, because an empty return tells Pesar that the
            // weighing is over.
            if (!recebida.texto.trimmed().isEmpty())
                return recebida.texto.trimmed();
            continue;
        }
        FBalanca.UltimaLeituraBalanca(QDateTime::currentDateTime());
        const QString quadro = FBalanca.geraStringLeitura(recebida.texto);
        if (!quadro.isEmpty()) {
            FFramesPendentes = true;
            return quadro;
        }
    }
    return {};
}

// The weight of a stable reading; empty for an unsettled or refused one.
QString TPesagem::Ler(const QString& mensagem)
{
    if (FParametroPeriferico.TipoRotinaBalanca == "T") {
        // The packet splitter and the network frame cutter hand the frame on without its start and
        // end characters, which the Toledo decoding looks for.
        const TParametrizacaoPeriferico& p = FParametroPeriferico;
        const QString peso = LeituraToledo(Caractere(p.CaracterInicio) + mensagem + Caractere(p.CaracterFim));
        // "0000" stands for a zero or negative weight. It becomes empty here, so an emptied scale
        // does not replace the stable weight read before.
        return peso == "0000" ? QString() : peso;
    }
    // Decoding comes first, because the two flags below are to describe this message and not the
    // one before.
    const QString peso = LeituraGenerica(mensagem);
    return FBalanca.PesoEstavel() && FBalanca.StringProcessada() ? peso : QString();
}

QString TPesagem::LeituraGenerica(const QString& vString)
{
    if (!pesagemAtiva)
        return {};
    Peso_Gravar = 0;
    // This pause is made for each message and blocks the calling thread while LerPeso's limit runs
    // on: at 200 ms a message, a limit of 1000 ms leaves room for about five.
    if (FParametroPeriferico.TempoEspera > 0)
        QThread::msleep(static_cast<unsigned long>(FParametroPeriferico.TempoEspera));
    FBalanca.processarString(vString);
    Peso_Gravar = FBalanca.Peso();
    return TextoPeso(Peso_Gravar);
}

// The frame between the start and end characters (the character after the start one skipped);
// the stable field, the 6 characters two positions after the stable character.
QString TPesagem::LeituraToledo(const QString& vString)
{
    if (!pesagemAtiva)
        return {};
    if (vString.isEmpty())
        return "0000";
    const TParametrizacaoPeriferico& p = FParametroPeriferico;
    const qsizetype inicio = vString.indexOf(Caractere(p.CaracterInicio));
    // The search for the end begins one position after the start, so a scale that uses the same
    // character for both still gives a frame.
    const qsizetype fim = inicio < 0 ? -1 : vString.indexOf(Caractere(p.CaracterFim), inicio + 1);
    const QString quadro = inicio < 0 || fim < 0 ? QString() : vString.mid(inicio + 2, fim - inicio - 2);
    // An empty stable character is refused here, since searching for empty text would match at
    // position 0 and make every frame look stable.
    const qsizetype estavel = p.CaracterEstab.isEmpty() ? -1 : quadro.indexOf(p.CaracterEstab);
    if (estavel < 0)
        return {};
    // With "<" and ">" as delimiters, "A" as stable character and two decimals, "<1Ax001250>"
    // gives the frame "Ax001250" and the field "001250", so 1250 / 100 = 12.5 kg. A field padded
    // with blanks is shorter than six after trimming and is refused.
    const QString campo = quadro.mid(estavel + 2, 6).trimmed();
    double valor = 0;
    if (campo.size() != 6 || !LerNumero(campo, valor))
        return {};
    double divisor = 1;
    for (int i = 0; i < p.NumeroDecimais; ++i)
        divisor *= 10;
    Peso_Gravar = valor / divisor;
    return Peso_Gravar <= 0 ? QString("0000") : TextoPeso(Peso_Gravar);
}
