/*
 * Works out the floor of a box's time: a station runs on one plant with its statements logged, and
 * the log is then replayed on a second plant. MedirPiso drives this: Capturar splits the log into
 * set-up and boxes, TReprise runs them through one connection, and TTemposComandos gathers the
 * times under keys that match from box to box. Boxes are replayed in logged order, after the
 * set-up, since they run against the data left by those before them.
 */
#include "reprise_comandos.h"

#include "comandos_estacao.h"
#include "conexao.h"
#include "query.h"
#include "sincronizacoes.h"

#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <numeric>

namespace {

constexpr int CaixasCaptura = 200;
constexpr int CaixasAquecimento = 20;
constexpr int IdasEVoltas = 2000;
const QString ConexaoReprise = "reprise";
const QString ConexaoJanela = "Data_Base";

TComando LerComando(const QByteArray& linha)
{
    const QJsonObject o = QJsonDocument::fromJson(linha).object();
    return {o.value("conexao").toString(), o.value("sql").toString(), o.value("transacao").toString(),
            o.value("parametros").toArray()};
}

// A statement equal to the box's opening one starts a new list; what follows goes to the last list
// opened, or to the set-up while there is none. A log of A, start, B, start, C gives set-up A and
// boxes (start, B) and (start, C).
TCaptura LerCaptura(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("registro de comandos ausente");
    const QString inicioCaixa = Comandos::PreEtiquetaCaixa();
    TCaptura captura;
    while (!f.atEnd()) {
        const TComando c = LerComando(f.readLine());
        if (c.conexao == ConexaoJanela)
            continue;
        if (c.sql == inicioCaixa)
            captura.caixas.append(QList<TComando>());
        (captura.caixas.isEmpty() ? captura.preparo : captura.caixas.last()).append(c);
    }
    return captura;
}

// Chooses between Open and ExecSQL in Repetir. RETURNING is looked for anywhere in the text
// because an INSERT ending with it gives rows too.
bool DevolveLinhas(const QString& sql)
{
    const QString t = sql.trimmed().toUpper();
    return t.startsWith("SELECT") || t.startsWith("WITH") || t.contains("RETURNING");
}

// The connection's name without the number the station gives each one it opens.
QString PapelConexao(const QString& conexao)
{
    static const QRegularExpression numero("_\\d+$");
    return QString(conexao).remove(numero);
}

// The # keeps a transaction step apart from a statement's text, as in #confirmar. Using the role
// lets a statement match across connections that differ only in number.
QString ChaveComando(const TComando& c)
{
    return PapelConexao(c.conexao) + '\n' + (c.sql.isEmpty() ? "#" + c.transacao : c.sql);
}

// Median of one loopback TCP round trip (a short text out and its answer back), in us.
double IdaEVoltaTcp()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
    cliente.waitForConnected(5000);
    servidor.waitForNewConnection(5000);
    QTcpSocket* outro = servidor.nextPendingConnection();
    QList<double> tempos;
    for (int i = 0; i < IdasEVoltas; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        cliente.write("0000123450000001001R1002%20500g");
        // One thread plays both ends with no event loop running, so the text is pushed out here;
        // otherwise it would sit in the client's buffer while the other end waits.
        cliente.flush();
        outro->waitForReadyRead(5000);
        outro->readAll();
        outro->write("200: Transação OK");
        outro->flush();
        cliente.waitForReadyRead(5000);
        cliente.readAll();
        tempos.append(relogio.nsecsElapsed() / 1000.0);
    }
    return Percentil(tempos, 0.5);
}

// The median box's statements, transaction steps and commits.
void ContarPassos(const QList<QList<TComando>>& caixas, TPiso& piso)
{
    // Each figure is the median of its own list, so the three need not come from one box. A box of
    // iniciar, two statements and confirmar adds 2, 2 and 1.
    QList<double> comandos, passos, confirmacoes;
    for (const QList<TComando>& caixa : caixas) {
        comandos.append(0);
        passos.append(0);
        confirmacoes.append(0);
        for (const TComando& c : caixa) {
            ++(c.transacao.isEmpty() ? comandos : passos).last();
            confirmacoes.last() += c.transacao == "confirmar" ? 1 : 0;
        }
    }
    piso.comandos = static_cast<int>(Percentil(comandos, 0.5));
    piso.passosTransacao = static_cast<int>(Percentil(passos, 0.5));
    piso.confirmacoes = static_cast<int>(Percentil(confirmacoes, 0.5));
}

} // namespace

void Vincular(TQuery& q, const QJsonArray& parametros)
{
    for (const QJsonValue& v : parametros) {
        const QJsonObject p = v.toObject();
        TParametro& destino = q.ParamByName(p.value("nome").toString());
        const QString tipo = p.value("tipo").toString();
        const QJsonValue valor = p.value("valor");
        if (tipo == "texto")
            destino.AsString(valor.toString());
        else if (tipo == "inteiro")
            destino.AsInteger(static_cast<qint64>(valor.toDouble()));
        else if (tipo == "real")
            destino.AsFloat(valor.toDouble());
        else if (tipo == "datahora")
            destino.AsDateTime(QDateTime::fromString(valor.toString(), Qt::ISODateWithMs));
        // A null has by now been bound as its type's default, such as 0 for inteiro, and would run
        // as that value without this.
        if (valor.isNull())
            destino.Clear();
    }
}

TCaptura Capturar(TBancada& b, int primeira, int quantidade)
{
    QTemporaryDir pasta;
    const QString registro = pasta.filePath("comandos.jsonl");
    b.Reiniciar({"--registrar-comandos", registro});
    Enviar(b.portaEsteira, primeira, quantidade);
    // The log is read after the station has stopped, so that it is complete, and before pasta goes
    // out of scope and deletes it.
    b.estacao->Encerrar();
    const TCaptura captura = LerCaptura(registro);
    if (captura.caixas.size() != quantidade)
        qFatal("%d caixas no registro de comandos", int(captura.caixas.size()));
    return captura;
}

// Runs on FConexao whatever connection logged the statement. The time covers finding, binding and
// running the query; the first use of a text also pays for building its TQuery.
double TReprise::Repetir(const TComando& c)
{
    QElapsedTimer relogio;
    relogio.start();
    if (c.transacao == "iniciar")
        TConexao::IniciarTransacao(FConexao);
    else if (c.transacao == "confirmar")
        TConexao::Confirmar(FConexao);
    else if (c.transacao == "desfazer")
        TConexao::Desfazer(FConexao);
    else {
        auto& q = FConsultas[c.sql];
        if (!q)
            q = std::make_unique<TQuery>(FConexao, c.sql);
        Vincular(*q, c.parametros);
        if (DevolveLinhas(c.sql))
            q->Open();
        else
            q->ExecSQL();
    }
    return relogio.nsecsElapsed() / 1000.0;
}

QList<double> TReprise::Repetir(const QList<TComando>& comandos)
{
    QList<double> tempos;
    for (const TComando& c : comandos)
        tempos.append(Repetir(c));
    return tempos;
}

// Numbering restarts with each call, so the second equal SELECT of a box ends in 1 in each box and
// its times collect under one key. tempos[i] must belong to caixa[i], as the list form of Repetir
// returns them. A key first met in a later box joins the end of the order.
void TTemposComandos::Adicionar(const QList<TComando>& caixa, const QList<double>& tempos)
{
    QMap<QString, int> vistos;
    for (qsizetype i = 0; i < caixa.size(); ++i) {
        const QString base = ChaveComando(caixa[i]);
        const QString chave = base + '\n' + QString::number(vistos[base]++);
        if (!FTempos.contains(chave)) {
            FChaves.append(chave);
            FNomes.insert(chave, NomeComando(caixa[i]));
        }
        FTempos[chave].append(tempos[i]);
    }
}

QString NomeComando(const TComando& c)
{
    static const QMap<QString, QString> passos{{"iniciar", "BEGIN"}, {"confirmar", "COMMIT"}, {"desfazer", "ROLLBACK"}};
    constexpr int Tamanho = 70;
    const QString texto = c.sql.isEmpty() ? passos.value(c.transacao) : c.sql.simplified();
    return "[" + PapelConexao(c.conexao) + "] " + (texto.size() > Tamanho ? texto.left(Tamanho) + "…" : texto);
}

TReprisadas Reprisar(TReprise& reprise, const QList<QList<TComando>>& caixas, int aquecimento)
{
    TReprisadas r;
    for (qsizetype i = 0; i < caixas.size(); ++i) {
        const QList<double> tempos = reprise.Repetir(caixas[i]);
        // Warm-up boxes are still run, as later boxes build on the data they leave; just their
        // times are dropped.
        if (i < aquecimento)
            continue;
        r.porCaixa.append(std::accumulate(tempos.begin(), tempos.end(), 0.0));
        r.comandos.Adicionar(caixas[i], tempos);
    }
    return r;
}

// The median replay of CAIXAS, one box a second.
double ReprisarNoRitmo(TReprise& reprise, const QList<QList<TComando>>& caixas)
{
    QList<double> porCaixa;
    for (const QList<TComando>& caixa : caixas) {
        QThread::msleep(IntervaloRitmo);
        const QList<double> tempos = reprise.Repetir(caixa);
        porCaixa.append(std::accumulate(tempos.begin(), tempos.end(), 0.0));
    }
    return Percentil(porCaixa, 0.5);
}

TPiso MedirPiso()
{
    TCaptura captura;
    {
        // The scope ends the capture bench before the second plant is set up.
        TBancada b;
        captura = Capturar(b, PrimeiraPreEtiqueta, CaixasCaptura + CaixasPisoRitmo);
    }
    // Taken before the resize below, which cuts these last boxes off the capture.
    const QList<QList<TComando>> ritmo = captura.caixas.mid(CaixasCaptura);
    captura.caixas.resize(CaixasCaptura);
    TPlantaBancada plantaReprise;
    plantaReprise.banco.Abrir(ConexaoReprise);
    TReprise reprise(ConexaoReprise);
    reprise.Repetir(captura.preparo);
    TPiso piso;
    {
        // Counts just the back-to-back boxes, leaving out the set-up and the paced replay. The
        // division is by all 200, since the warm-up boxes commit while the count runs.
        TContagemSincronizacoes sincronizacoes(ConexaoReprise);
        const TReprisadas r = Reprisar(reprise, captura.caixas, CaixasAquecimento);
        piso.sincronizacoes = sincronizacoes.Descrever(CaixasCaptura);
        piso.porCaixa = Percentil(r.porCaixa, 0.5);
        piso.tempos = r.comandos;
    }
    piso.porCaixaRitmo = ReprisarNoRitmo(reprise, ritmo);
    ContarPassos(captura.caixas, piso);
    piso.tcp = IdaEVoltaTcp();
    return piso;
}

// Total is the statements' median plus the TCP round trip: 1500 us and 40 us give 1540 us.
void Relatar(const TPiso& piso)
{
    Saida() << "piso: " << Ms(piso.Total()) << " (" << piso.comandos << " comandos e " << piso.passosTransacao
            << " passos de transação, " << piso.confirmacoes << " deles COMMIT, em " << Ms(piso.porCaixa)
            << ", ida e volta TCP " << Ms(piso.tcp) << ")\n"
            << "piso a uma caixa por segundo: " << Ms(piso.TotalRitmo()) << "\n"
            << "commits de uma caixa que esperam o disco: " << piso.sincronizacoes << "\n";
    Saida().flush();
}
