// The station across a delayed network: the headless station on line 1 of the demo plant reaches
// its PostgreSQL server through a proxy that holds everything the server sends for D ms, and the
// Torfresma simulator sends one box at a time, 200 ms after the last answer. For each D: the stored boxes' and the refused
// ones' latency (the same pre-labels again), and the round trips a box pays, from how its median
// grows with D. The proxy's delay is changed in place between the runs; the station keeps its
// connections.
#include "custo_proxy.h"
#include "modos_bancada.h"
#include "proxy_atraso.h"

#include <QFile>
#include <QSettings>

namespace {

const QList<std::chrono::microseconds> Atrasos = {std::chrono::milliseconds(0), std::chrono::milliseconds(2),
                                                  std::chrono::milliseconds(5), std::chrono::milliseconds(20)};
constexpr int CaixasRemotas = 40;
// The first boxes of each run warm up and are left out of the medians.
constexpr int AquecimentoRemoto = 5;
constexpr int IntervaloRemoto = 200;
// The goal: at most this many round trips for a stored box and for a refused one, and with 5 ms a
// round trip the stored box's median within the median without delay plus this many round trips.
constexpr int MetaGravada = 5;
constexpr int MetaRecusada = 3;
constexpr double AtrasoMeta = 5;
constexpr int IdasEVoltasMeta = 6;

// The stored and the refused boxes of one delay, without the warm-up.
struct TMedicaoAtraso {
    double atrasoMs = 0;
    QList<double> gravadas;
    QList<double> recusadas;
};

QString Respostas(const TLote& lote)
{
    QStringList partes;
    if (lote.respostasOk > 0)
        partes.append(QString("%1 x 200").arg(lote.respostasOk));
    for (auto it = lote.outrasRespostas.begin(); it != lote.outrasRespostas.end(); ++it)
        partes.append(QString("%1 x %2").arg(it.value()).arg(it.key()));
    return partes.join(", ");
}

// Boxes from PRIMEIRA, paced; their latencies after the warm-up.
QList<double> EnviarRemotas(quint16 porta, int primeira, const QString& nome, double atrasoMs)
{
    const TLote lote = Enviar(porta, primeira, CaixasRemotas, IntervaloRemoto);
    Saida() << "  atraso " << atrasoMs << " ms, " << nome << ": " << Respostas(lote) << "\n";
    Saida().flush();
    return lote.latencias.mid(AquecimentoRemoto);
}

double MedianaMs(const QList<double>& latencias)
{
    return Percentil(latencias, 0.5) / 1000;
}

// Round trips per box at each delay against no delay, and the least-squares slope of the median
// over the delays, both as text.
QString IdasEVoltas(const QList<TMedicaoAtraso>& medicoes, QList<double> TMedicaoAtraso::*caixas)
{
    const double base = MedianaMs(medicoes.first().*caixas);
    double somaX = 0, somaY = 0;
    for (const TMedicaoAtraso& m : medicoes) {
        somaX += m.atrasoMs;
        somaY += MedianaMs(m.*caixas);
    }
    const double mediaX = somaX / medicoes.size(), mediaY = somaY / medicoes.size();
    double cov = 0, var = 0;
    QStringList porAtraso;
    for (const TMedicaoAtraso& m : medicoes) {
        cov += (m.atrasoMs - mediaX) * (MedianaMs(m.*caixas) - mediaY);
        var += (m.atrasoMs - mediaX) * (m.atrasoMs - mediaX);
        if (m.atrasoMs > 0)
            porAtraso.append(QString("%1 com %2 ms").arg((MedianaMs(m.*caixas) - base) / m.atrasoMs, 0, 'f', 1)
                                 .arg(m.atrasoMs));
    }
    return porAtraso.join(", ") + QString("; inclinação (mínimos quadrados) %1").arg(cov / var, 0, 'f', 1);
}

// The machine's load average over 1, 5 and 15 minutes: the other work that shares the processors
// with the station and its server.
void RelatarCarga(const QString& momento)
{
    QFile carga("/proc/loadavg");
    if (carga.open(QIODevice::ReadOnly))
        Saida() << "carga média da máquina " << momento << ": "
                << QString::fromLatin1(carga.readAll()).section(' ', 0, 2) << "\n";
    Saida().flush();
}

// The stored box's median with 5 ms a round trip against the median without delay plus six round
// trips.
void RelatarMetaAtraso(const QList<TMedicaoAtraso>& medicoes)
{
    for (const TMedicaoAtraso& m : medicoes)
        if (m.atrasoMs == AtrasoMeta) {
            const double limite = MedianaMs(medicoes.first().gravadas) + IdasEVoltasMeta * AtrasoMeta;
            Saida() << "caixa gravada com " << AtrasoMeta << " ms: mediana " << Ms(Percentil(m.gravadas, 0.5))
                    << " (meta: até a mediana sem atraso + " << IdasEVoltasMeta << " x " << AtrasoMeta << " ms = "
                    << QString::number(limite, 'f', 2) << " ms)\n";
        }
}

void RelatarRemoto(const QList<TMedicaoAtraso>& medicoes)
{
    Saida() << "\n| Atraso | Gravadas: mediana / p99 | Recusadas: mediana / p99 |\n|---|---|---|\n";
    for (const TMedicaoAtraso& m : medicoes)
        Saida() << "| " << m.atrasoMs << " ms | " << Ms(Percentil(m.gravadas, 0.5)) << " / "
                << Ms(Percentil(m.gravadas, 0.99)) << " | " << Ms(Percentil(m.recusadas, 0.5)) << " / "
                << Ms(Percentil(m.recusadas, 0.99)) << " |\n";
    Saida() << "\nidas e voltas por caixa gravada: " << IdasEVoltas(medicoes, &TMedicaoAtraso::gravadas)
            << " (meta: até " << MetaGravada << ")\n"
            << "idas e voltas por caixa recusada: " << IdasEVoltas(medicoes, &TMedicaoAtraso::recusadas)
            << " (meta: até " << MetaRecusada << ")\n";
    RelatarMetaAtraso(medicoes);
    Saida().flush();
}

} // namespace

void ExecutarRemoto()
{
    if (qEnvironmentVariable("ESTACAO_TESTE_BANCO") != "postgresql")
        qFatal("--remoto mede a estação longe do seu servidor PostgreSQL: defina ESTACAO_TESTE_BANCO=postgresql");
    Saida() << "== estação remota (postgresql): o que o servidor envia chega à estação D ms depois\n";
    RelatarCarga("no início");
    RelatarCustoProxy(Atrasos.mid(1));
    TPlantaBancada planta;
    QSettings configuracao(planta.ini, QSettings::IniFormat);
    TProxyAtraso proxy(static_cast<std::uint16_t>(configuracao.value("banco/porta").toUInt()));
    configuracao.setValue("banco/porta", proxy.Porta());
    configuracao.sync();
    const auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
    const auto estacao = IniciarEstacao(planta.ini);
    QList<TMedicaoAtraso> medicoes;
    int primeira = PrimeiraPreEtiqueta;
    for (const auto atraso : Atrasos) {
        proxy.MudarAtraso(atraso);
        TMedicaoAtraso m;
        m.atrasoMs = atraso.count() / 1000.0;
        m.gravadas = EnviarRemotas(planta.portaEsteira, primeira, "gravadas", m.atrasoMs);
        m.recusadas = EnviarRemotas(planta.portaEsteira, primeira, "recusadas (as mesmas pré-etiquetas)", m.atrasoMs);
        medicoes.append(m);
        primeira += CaixasRemotas;
    }
    RelatarRemoto(medicoes);
    RelatarCarga("no fim");
    estacao->Encerrar();
}
