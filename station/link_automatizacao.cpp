#include "link_automatizacao.h"

#include <QHostInfo>
#include <QMetaObject>
#include <QThread>
#include <future>

namespace {

constexpr int EsperaResposta = 5000;

QHostAddress ResolverHost(const QString& host)
{
    QHostAddress endereco(host);
    if (endereco.isNull() && !host.trimmed().isEmpty()) {
        const QHostInfo info = QHostInfo::fromName(host.trimmed());
        if (!info.addresses().isEmpty())
            endereco = info.addresses().first();
    }
    return endereco;
}

bool MesmoEndereco(const QHostAddress& a, const QHostAddress& b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

TServidorAutomatizacao::TServidorAutomatizacao(TSlotEntrega& destino, QObject* parent)
    : QObject(parent), FDestino(destino)
{
    connect(&FServidor, &QTcpServer::newConnection, this, &TServidorAutomatizacao::AceitarConexoes);
}

bool TServidorAutomatizacao::Abrir(quint16 porta, const QString& hostPermitido)
{
    Fechar();
    FHostPermitido = ResolverHost(hostPermitido);
    if (!FServidor.listen(QHostAddress::Any, porta)) {
        FErro = FServidor.errorString();
        return false;
    }
    FErro.clear();
    return true;
}

void TServidorAutomatizacao::Fechar()
{
    FServidor.close();
    for (const auto& conexao : std::as_const(FConexoes))
        if (conexao)
            conexao->abort();
    FConexoes.clear();
}

void TServidorAutomatizacao::AceitarConexoes()
{
    while (QTcpSocket* conexao = FServidor.nextPendingConnection()) {
        conexao->setParent(this);
        if (!FHostPermitido.isNull() && !MesmoEndereco(conexao->peerAddress(), FHostPermitido)) {
            conexao->abort();
            conexao->deleteLater();
            continue;
        }
        const quint64 origem = FProximaOrigem++;
        FConexoes.insert(origem, conexao);
        connect(conexao, &QTcpSocket::readyRead, this, [this, origem] { LerMensagem(origem); });
        connect(conexao, &QTcpSocket::disconnected, this, [this, origem, conexao] {
            FConexoes.remove(origem);
            conexao->deleteLater();
        });
    }
}

void TServidorAutomatizacao::LerMensagem(quint64 origem)
{
    QTcpSocket* conexao = FConexoes.value(origem);
    if (conexao)
        FDestino.Gravar(QString::fromLatin1(conexao->readAll()), origem);
}

bool TServidorAutomatizacao::Enviar(quint64 origem, const QByteArray& dados)
{
    QTcpSocket* conexao = FConexoes.value(origem);
    if (!conexao || conexao->state() != QAbstractSocket::ConnectedState)
        return false;
    return conexao->write(dados) == dados.size() && conexao->flush();
}

bool TServidorAutomatizacao::Responder(quint64 origem, const QString& texto)
{
    const QByteArray dados = texto.toLatin1();
    if (thread() == QThread::currentThread())
        return Enviar(origem, dados);
    auto enviado = std::make_shared<std::promise<bool>>();
    std::future<bool> resultado = enviado->get_future();
    QMetaObject::invokeMethod(this, [this, origem, dados, enviado] {
        enviado->set_value(Enviar(origem, dados));
    }, Qt::QueuedConnection);
    return resultado.wait_for(std::chrono::milliseconds(EsperaResposta)) == std::future_status::ready
           && resultado.get();
}

TClienteAutomatizacao::TClienteAutomatizacao(TSlotEntrega& destino, QObject* parent)
    : QObject(parent), FDestino(destino)
{
    connect(&FSocket, &QTcpSocket::readyRead, this,
            [this] { FDestino.Gravar(QString::fromLatin1(FSocket.readAll()).trimmed()); });
}

void TClienteAutomatizacao::Abrir(const QString& host, quint16 porta)
{
    Fechar();
    FHost = host;
    FPorta = porta;
    FSocket.connectToHost(host, porta);
}

void TClienteAutomatizacao::Fechar()
{
    FSocket.abort();
}

void TLinksAutomatizacao::Fechar()
{
    if (servidor)
        servidor->Fechar();
    if (cliente)
        cliente->Fechar();
}
