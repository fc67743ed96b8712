/*
 * Moves messages between the TCP connections of the equipment and the hand-over slot. Arriving
 * bytes pass through LerMensagens into a separator, whose messages go to the slot; a timer ends a
 * message whose rest does not come. On the server each message carries the number of its
 * connection, which Responder uses to send the answer back there. Failures become a situation text
 * and start a retry timer. TLinksAutomatizacao creates, calls and destroys both links on one
 * thread, while TSituacaoLink has a lock of its own because other threads read it.
 */
#include "link_automatizacao.h"

#include <QHostInfo>
#include <QMetaObject>

namespace {

// The wait in seconds for the operator's texts: 5000 ms / 1000 gives "5".
const QString SegundosNovaTentativa =
    QString::number(TServidorAutomatizacao::EsperaNovaTentativa / 1000);

// The tolerant comparison makes an IPv4 address equal to its IPv6-mapped form. Listening on
// QHostAddress::Any can report IPv4 peers in that form, and a strict comparison would then refuse
// the equipment.
bool MesmoEndereco(const QHostAddress& a, const QHostAddress& b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

const TNomesPar TNomesPar::Equipamento{"pelo equipamento", "do equipamento", "o equipamento"};
const TNomesPar TNomesPar::Balanca{"pela balança", "da balança", "a balança"};

// PAR supplies the words that name the peer: RemoteHostClosedError with Equipamento gives "conexão
// encerrada pelo equipamento". An error without a text of its own shows the system's text in
// parentheses.
QString DescreverErroSocket(QAbstractSocket::SocketError erro, const QString& textoSistema, const TNomesPar& par)
{
    switch (erro) {
    case QAbstractSocket::AddressInUseError:
        return "a porta já está em uso por outro programa";
    case QAbstractSocket::SocketAccessError:
        return "sem permissão para usar a porta";
    case QAbstractSocket::SocketAddressNotAvailableError:
        return "endereço não disponível nesta máquina";
    case QAbstractSocket::ConnectionRefusedError:
        return "conexão recusada";
    case QAbstractSocket::RemoteHostClosedError:
        return "conexão encerrada " + par.encerradaPor;
    case QAbstractSocket::HostNotFoundError:
        return "endereço " + par.enderecoDe + " não encontrado";
    case QAbstractSocket::SocketTimeoutError:
        return par.sujeito + " não respondeu a tempo";
    case QAbstractSocket::NetworkError:
        return "falha na rede";
    default:
        return "falha na conexão (" + textoSistema + ")";
    }
}

namespace {

// An address as the plant writes it: an IPv4 address without its IPv6 mapping.
QString TextoEndereco(const QHostAddress& endereco)
{
    bool ipv4 = false;
    const quint32 valor = endereco.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(valor).toString() : endereco.toString();
}

// A failed lookup gives an empty list, which the server takes as "not resolved yet".
QList<QHostAddress> Enderecos(const QHostInfo& info)
{
    return info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>();
}

// Calls the link's notice, when there is one.
void Notificar(const std::function<void(const QString&)>& aviso, const QString& texto)
{
    if (aviso)
        aviso(texto);
}

} // namespace

// --- situation of a link ------------------------------------------------------------------------

void TSituacaoLink::Definir(const QString& situacao)
{
    // The lock stays held while the notices run, so they come in the order of the changes. It is
    // recursive, so a notice may read the situation on the same thread, but it must not wait for
    // another thread that needs this lock.
    QMutexLocker l(&FTrava);
    // An unchanged text is not reported again: a port that fails the same way at every retry is
    // logged once.
    if (situacao == FTexto)
        return;
    FTexto = situacao;
    if (!situacao.isEmpty())
        Registrar(situacao);
    Notificar(FAvisos.situacao, situacao);
}

// Forgetting the text makes the same failure count as a change after the link is reopened, so it
// is reported again.
void TSituacaoLink::Limpar()
{
    QMutexLocker l(&FTrava);
    FTexto.clear();
}

// MOSTRAR runs with the lock held and must not wait for the link thread, which may itself be
// waiting in Definir.
void TSituacaoLink::Mostrar(const std::function<void(const QString&)>& mostrar) const
{
    QMutexLocker l(&FTrava);
    mostrar(FTexto);
}

void TSituacaoLink::Registrar(const QString& texto) const
{
    Notificar(FAvisos.registrar, texto);
}

// --- server of the Torfresma equipment ------------------------------------------------------

TServidorAutomatizacao::TServidorAutomatizacao(TSlotEntrega& destino, TAvisosLink avisos, QObject* parent)
    : QObject(parent), FDestino(destino), FSituacao(std::move(avisos))
{
    FNovaTentativa.setInterval(EsperaNovaTentativa);
    connect(&FServidor, &QTcpServer::newConnection, this, &TServidorAutomatizacao::AceitarConexoes);
    // The timer repeats until AtualizarSituacao stops it. Each tick tries both causes; Escutar
    // returns at once when the port is already open, so a missing address alone only repeats the
    // lookup.
    connect(&FNovaTentativa, &QTimer::timeout, this, [this] {
        Escutar();
        if (!FHostPermitido.isEmpty() && FEnderecosPermitidos.isEmpty())
            ResolverHostPermitido();
    });
}

// The result speaks of the port only: it is true even when HOSTPERMITIDO did not resolve, in which
// case connections are refused until it does.
bool TServidorAutomatizacao::Abrir(quint16 porta, const QString& hostPermitido)
{
    Fechar();
    FAberto = true;
    FPorta = porta;
    FHostPermitido = hostPermitido.trimmed();
    FEnderecosPermitidos.clear();
    if (!FHostPermitido.isEmpty()) {
        // A literal address needs no lookup. A name is looked up here with a blocking call, so
        // Abrir can take as long as the name service does.
        const QHostAddress literal(FHostPermitido);
        FEnderecosPermitidos = literal.isNull() ? Enderecos(QHostInfo::fromName(FHostPermitido))
                                                : QList<QHostAddress>{literal};
    }
    Escutar();
    return FErroPorta.isEmpty();
}

void TServidorAutomatizacao::Escutar()
{
    if (FServidor.isListening())
        return;
    if (FServidor.listen(QHostAddress::Any, FPorta))
        FErroPorta.clear();
    else
        FErroPorta = DescreverErroSocket(FServidor.serverError(), FServidor.errorString(), TNomesPar::Equipamento);
    AtualizarSituacao();
}

// Tried again until the name resolves; meanwhile no connection is accepted.
void TServidorAutomatizacao::ResolverHostPermitido()
{
    // Numbers the lookup so that only the answer to the latest one counts. If lookup 3 is running
    // when Fechar raises the counter to 4, its answer finds 3 != 4 and is dropped.
    const quint64 consulta = ++FConsultaHost;
    QHostInfo::lookupHost(FHostPermitido, this, [this, consulta](const QHostInfo& info) {
        if (consulta != FConsultaHost)
            return;
        FEnderecosPermitidos = Enderecos(info);
        AtualizarSituacao();
    });
}

// Shows one cause at a time: first the port, then the address, then the last refused connection.
// Must be called after a change to any of them, since it also starts and stops the retry timer.
void TServidorAutomatizacao::AtualizarSituacao()
{
    QString situacao;
    if (!FErroPorta.isEmpty())
        situacao = QString("Porta %1 da automação não está aberta: %2. Nova tentativa a cada %3 segundos.")
                       .arg(FPorta)
                       .arg(FErroPorta, SegundosNovaTentativa);
    else if (!FHostPermitido.isEmpty() && FEnderecosPermitidos.isEmpty())
        situacao = QString("Endereço do equipamento \"%1\" (host_automatizacao) não encontrado: nenhuma "
                           "conexão é aceita. Nova tentativa a cada %2 segundos.")
                       .arg(FHostPermitido, SegundosNovaTentativa);
    // A timer already running is left alone, so that an update in the middle of the wait does not
    // put off the next try.
    if (situacao.isEmpty())
        FNovaTentativa.stop();
    else if (!FNovaTentativa.isActive())
        FNovaTentativa.start();
    // A refusal is shown without starting the timer, because trying again would not change it.
    FSituacao.Definir(situacao.isEmpty() ? FUltimaRecusa : situacao);
}

void TServidorAutomatizacao::Fechar()
{
    FAberto = false;
    FNovaTentativa.stop();
    // Makes the answer of a lookup still under way out of date, so it cannot fill in addresses for
    // a closed server.
    ++FConsultaHost;
    FServidor.close();
    for (const auto& conexao : std::as_const(FConexoes))
        if (conexao->socket)
            conexao->socket->disconnectFromHost();
    FConexoes.clear();
    FErroPorta.clear();
    FUltimaRecusa.clear();
    FSituacao.Limpar();
}

// Without a configured host everyone is accepted. With one whose addresses are not known, the list
// is empty and everyone is refused.
bool TServidorAutomatizacao::Permitido(const QHostAddress& endereco) const
{
    if (FHostPermitido.isEmpty())
        return true;
    return std::any_of(FEnderecosPermitidos.begin(), FEnderecosPermitidos.end(),
                       [&](const QHostAddress& e) { return MesmoEndereco(e, endereco); });
}

void TServidorAutomatizacao::AceitarConexoes()
{
    // One newConnection signal can stand for several waiting connections, so they are taken until
    // none is left.
    while (QTcpSocket* socket = FServidor.nextPendingConnection()) {
        socket->setParent(this);
        if (!Permitido(socket->peerAddress())) {
            // Said in the status (and so in the log) until the equipment itself connects.
            FUltimaRecusa = QString("Conexão de %1 recusada: não é o endereço do equipamento (%2).")
                                .arg(TextoEndereco(socket->peerAddress()), FHostPermitido);
            AtualizarSituacao();
            // The handlers that delete a socket on disconnection are not connected yet, so a
            // refused one is deleted here.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (!FUltimaRecusa.isEmpty()) {
            FUltimaRecusa.clear();
            AtualizarSituacao();
        }
        // Numbers rise from 1 and are not reset by Fechar, so a late answer cannot reach a newer
        // connection that took the place of its own.
        const quint64 origem = FProximaOrigem++;
        auto conexao = std::make_shared<TConexao>();
        conexao->socket = socket;
        conexao->espera.setSingleShot(true);
        conexao->espera.setInterval(TSeparadorMensagens::EsperaResto);
        // The handlers hold the number and not the connection: one that fires after the connection
        // was removed finds nothing and returns.
        connect(&conexao->espera, &QTimer::timeout, this, [this, origem] { EncerrarParcial(origem); });
        FConexoes.insert(origem, conexao);
        connect(socket, &QTcpSocket::readyRead, this, [this, origem] { LerMensagens(origem); });
        connect(socket, &QTcpSocket::disconnected, this, [this, origem, socket] {
            // Reads what arrived just before the end. This must come before the entry is taken
            // out, since LerMensagens finds the connection by its number.
            LerMensagens(origem);
            const auto conexao = FConexoes.take(origem);
            // A part still pending is logged and dropped here, whereas EncerrarParcial delivers it
            // while the connection lasts.
            if (conexao && conexao->separador.Pendente())
                FSituacao.Registrar("Mensagem incompleta descartada: o equipamento encerrou a conexão.");
            socket->deleteLater();
        });
    }
}

void TServidorAutomatizacao::LerMensagens(quint64 origem)
{
    const auto conexao = FConexoes.value(origem);
    // Returning before readAll leaves the bytes in the socket, where Retomar finds them.
    if (FSuspenso || !conexao || !conexao->socket)
        return;
    for (const TMensagemRecebida& mensagem : conexao->separador.Acrescentar(conexao->socket->readAll()))
        Entregar(origem, mensagem);
    // Each arrival that leaves a part pending restarts the wait, so the time counts from the last
    // bytes and not from the start of the message.
    if (conexao->separador.Pendente())
        conexao->espera.start();
    else
        conexao->espera.stop();
}

void TServidorAutomatizacao::Retomar()
{
    // The flag must fall first, or LerMensagens would return without reading. Bytes that came
    // during the suspension may bring no new readyRead, so each connection is read here; keys() is
    // a copy, which changes to the connections do not disturb.
    FSuspenso = false;
    for (const quint64 origem : FConexoes.keys())
        LerMensagens(origem);
}

// A suspended link delivers nothing: the part held is ended once reading resumes.
void TServidorAutomatizacao::EncerrarParcial(quint64 origem)
{
    const auto conexao = FConexoes.value(origem);
    if (FSuspenso || !conexao)
        return;
    if (const auto mensagem = conexao->separador.Encerrar())
        Entregar(origem, *mensagem);
}

void TServidorAutomatizacao::Entregar(quint64 origem, const TMensagemRecebida& mensagem)
{
    FDestino.Gravar(TMensagemSlot{mensagem.texto, origem, mensagem.incompleta});
}

void TServidorAutomatizacao::Responder(quint64 origem, const QString& texto)
{
    // Queued even when called on the link thread. Qt runs the queued calls of one object in the
    // order they were posted, which keeps the answers in order.
    QMetaObject::invokeMethod(this, [this, origem, texto] { Enviar(origem, texto); }, Qt::QueuedConnection);
}

void TServidorAutomatizacao::Enviar(quint64 origem, const QString& texto)
{
    const auto conexao = FConexoes.value(origem);
    QTcpSocket* socket = conexao ? conexao->socket.data() : nullptr;
    const QByteArray dados = texto.toLatin1();
    // The tests stop at the first failure, so a missing socket is never used. Success means that
    // the bytes were handed over for sending, not that the equipment has read them.
    const bool enviado = socket && socket->state() == QAbstractSocket::ConnectedState
                         && socket->write(dados) == dados.size() && socket->flush();
    if (!enviado)
        FSituacao.Registrar(
            "Resposta não entregue: o equipamento encerrou a conexão antes da resposta \"" + texto + "\".");
}

// --- client of the Aplipack equipment --------------------------------------------------------

TClienteAutomatizacao::TClienteAutomatizacao(TSlotEntrega& destino, TAvisosLink avisos, QObject* parent)
    : QObject(parent), FDestino(destino), FSituacao(std::move(avisos))
{
    FEspera.setSingleShot(true);
    FEspera.setInterval(TSeparadorMensagens::EsperaResto);
    // Fires once, unlike the server's timer: each failed attempt starts it again through
    // errorOccurred.
    FNovaTentativa.setSingleShot(true);
    FNovaTentativa.setInterval(TServidorAutomatizacao::EsperaNovaTentativa);
    connect(&FSocket, &QTcpSocket::readyRead, this, &TClienteAutomatizacao::LerMensagens);
    connect(&FEspera, &QTimer::timeout, this, [this] {
        // A part held during a suspension is kept; LerMensagens, called by Retomar, starts this
        // wait again.
        if (FSuspenso)
            return;
        if (const auto mensagem = FSeparador.Encerrar())
            FDestino.Gravar(mensagem->texto);
    });
    connect(&FNovaTentativa, &QTimer::timeout, this, &TClienteAutomatizacao::Conectar);
    connect(&FSocket, &QTcpSocket::connected, this, [this] { FSituacao.Definir({}); });
    // The result of Encerrar is ignored on purpose: the start of a message from the lost
    // connection must not be joined to the bytes of the next one.
    connect(&FSocket, &QTcpSocket::disconnected, this, [this] {
        FSeparador.Encerrar();
        FEspera.stop();
    });
    // Qt also reports a close by the peer as an error, so this one handler covers both a failed
    // attempt and a lost connection.
    connect(&FSocket, &QTcpSocket::errorOccurred, this, [this] {
        if (!FAberto)
            return;
        FSituacao.Definir(QString("Sem conexão com o equipamento %1:%2: %3. Nova tentativa a cada %4 segundos.")
                              .arg(FHost)
                              .arg(FPorta)
                              .arg(DescreverErroSocket(FSocket.error(), FSocket.errorString(), TNomesPar::Equipamento),
                                   SegundosNovaTentativa));
        FNovaTentativa.start();
    });
}

void TClienteAutomatizacao::Abrir(const QString& host, quint16 porta)
{
    // Aborting the old connection leaves the socket unconnected, without which Conectar would do
    // nothing.
    Fechar();
    FHost = host;
    FPorta = porta;
    FAberto = true;
    FSituacao.Definir(QString("Conectando ao equipamento %1:%2...").arg(host).arg(porta));
    Conectar();
}

void TClienteAutomatizacao::Conectar()
{
    // A retry that fires while an attempt is under way, or after Fechar, has no effect.
    if (FAberto && FSocket.state() == QAbstractSocket::UnconnectedState)
        FSocket.connectToHost(FHost, FPorta);
}

void TClienteAutomatizacao::Retomar()
{
    FSuspenso = false;
    LerMensagens();
}

void TClienteAutomatizacao::LerMensagens()
{
    if (FSuspenso)
        return;
    for (const TMensagemRecebida& mensagem : FSeparador.Acrescentar(FSocket.readAll()))
        FDestino.Gravar(mensagem.texto);
    if (FSeparador.Pendente())
        FEspera.start();
    else
        FEspera.stop();
}

void TClienteAutomatizacao::Fechar()
{
    // Cleared before the abort, so that an error raised while closing neither changes the
    // situation nor starts a retry.
    FAberto = false;
    FNovaTentativa.stop();
    FEspera.stop();
    FSocket.abort();
    FSeparador.Encerrar();
    FSituacao.Limpar();
}

// --- the links' thread ------------------------------------------------------------------------

TLinksAutomatizacao::~TLinksAutomatizacao()
{
    if (!FThread)
        return;
    // Sockets and timers belong to the thread they live on and must be destroyed there, while its
    // event loop still runs. Only then is the loop ended and waited for, as a QThread must not be
    // destroyed while running.
    NaThread([this] {
        FServidor.reset();
        FCliente.reset();
        FContexto.reset();
    });
    FThread->quit();
    FThread->wait();
}

// FContexto lives on the link thread, so calls invoked on it run there, and objects created inside
// ACAO belong to that thread. ACAO may capture the caller's locals by reference because the caller
// waits until it ends.
void TLinksAutomatizacao::NaThread(const std::function<void()>& acao)
{
    if (!FThread) {
        FThread = std::make_unique<QThread>();
        FThread->setObjectName("TLinksAutomatizacao");
        FContexto = std::make_unique<QObject>();
        FContexto->moveToThread(FThread.get());
        FThread->start();
    }
    // A blocking call from the link thread to itself would wait forever, so ACAO is run directly.
    if (QThread::currentThread() == FThread.get())
        acao();
    else
        QMetaObject::invokeMethod(FContexto.get(), acao, Qt::BlockingQueuedConnection);
}

// DESTINO and AVISOS count only when the server is created; later calls keep the first ones.
// DESTINO is held by reference and must outlive the server.
TServidorAutomatizacao* TLinksAutomatizacao::AbrirServidor(TSlotEntrega& destino, const TAvisosLink& avisos,
                                                           quint16 porta, const QString& hostPermitido,
                                                           QString& erroPorta)
{
    NaThread([&] {
        if (!FServidor)
            FServidor = std::make_unique<TServidorAutomatizacao>(destino, avisos);
        erroPorta.clear();
        // Compared trimmed, as Abrir stores it: otherwise a space around the name would reopen the
        // server and drop its connections.
        if (FServidor->Aberto() && FServidor->Porta() == porta && FServidor->HostPermitido() == hostPermitido.trimmed())
            return;
        if (!FServidor->Abrir(porta, hostPermitido))
            erroPorta = FServidor->ErroPorta();
    });
    return FServidor.get();
}

TClienteAutomatizacao* TLinksAutomatizacao::AbrirCliente(TSlotEntrega& destino, const TAvisosLink& avisos,
                                                         const QString& host, quint16 porta, bool& nova)
{
    NaThread([&] {
        if (!FCliente)
            FCliente = std::make_unique<TClienteAutomatizacao>(destino, avisos);
        // Only a connected client is reused. One still waiting for its next try is closed and
        // opened again, and NOVA is true.
        nova = !(FCliente->Ativo() && FCliente->Host() == host && FCliente->Porta() == porta);
        if (!nova)
            return;
        // Holds up the whole link thread for 250 ms, so the server's messages and the caller wait
        // too.
        QThread::msleep(250);
        FCliente->Abrir(host, porta);
    });
    return FCliente.get();
}

// The socket's state is read on the thread that owns it. Unlike EmCadaLink, this starts the thread
// if there is none yet.
bool TLinksAutomatizacao::ClienteAtivo()
{
    bool ativo = false;
    NaThread([&] { ativo = FCliente && FCliente->Ativo(); });
    return ativo;
}

// The closed links are kept for the next opening. Closing does not end a suspension: a link
// suspended before stays so until Retomar.
void TLinksAutomatizacao::Fechar()
{
    EmCadaLink([](auto& link) { link.Fechar(); });
}

// The flag is set on the thread that does the reading, so no read can be half done when this
// returns.
void TLinksAutomatizacao::Suspender()
{
    EmCadaLink([](auto& link) { link.Suspender(); });
}

void TLinksAutomatizacao::Retomar()
{
    EmCadaLink([](auto& link) { link.Retomar(); });
}
