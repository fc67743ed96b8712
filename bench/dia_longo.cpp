// The long day of one station on line 1 of the demo plant: 50,000 boxes back to back, reported
// per chunk of 5,000 (median and 99th percentile latency, processor time per box of each thread
// of the station), with the station's memory at 1,000, 10,000, 25,000 and 50,000 boxes; then the
// first box after the station is stopped (SIGTERM) and started again on the full day, and the time
// of each statement of a box at the start (the floor's replay on a fresh plant) against the end
// (boxes captured on the full day, replayed on a copy of it), with the plans of the statements
// that read the stock entries or the audit rows.
#include "copia_banco.h"
#include "modos_bancada.h"
#include "planos_consulta.h"
#include "reprise_comandos.h"
#include "tempos_threads.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

constexpr int CaixasDia = 50000;
constexpr int CaixasTrecho = 5000;
constexpr int PontosMemoria[] = {1000, 10000, 25000, 50000};
constexpr int PrimeiraLonga = 100001;
// Boxes captured on the full day: the first ones warm the replay up, the last one shows the plans.
constexpr int CaixasFimDia = 61;
constexpr int AquecimentoFimDia = 10;
const QString ConexaoCopia = "copia_fim_do_dia";

QString Variacao(double fim, double inicio)
{
    return QString("%1%2 %").arg(fim >= inicio ? "+" : "").arg((fim / inicio - 1) * 100, 0, 'f', 1);
}

QString Celula(const TTemposComandos& tempos, const QString& chave)
{
    return tempos.Contem(chave) ? QString::number(tempos.Mediana(chave), 'f', 0) : "-";
}

class TDiaLongo {
public:
    explicit TDiaLongo(const TEscala& escala);
    void Produzir();
    void MedirReinicio();
    // The statements of boxes captured on the full day, replayed on a copy of it; prints the plans.
    TReprisadas MedirComandosNoFim();

private:
    // Where the day stops to read the station: the chunks' ends and the memory points.
    QList<int> Paradas() const;
    // Sends QUANTIDADE boxes from PRIMEIRA, counting their answers into the day's; their latencies.
    QList<double> EnviarNoDia(int quantidade, int primeira);
    void RelatarTrecho(int inicio, int fim, const QList<double>& latencias, const TTemposThreads& threadsInicio);
    void RelatarDia(const QList<double>& primeiro, const QList<double>& ultimo) const;
    void LerMemoria(int caixas);
    // From the first memory point to the last.
    void RelatarCrescimento() const;
    qint64 Pid() const { return FBancada.estacao->Pid(); }

    TBancada FBancada;
    int FCaixas;
    int FTrecho;
    QList<int> FMemoria;
    QMap<int, TRecursos> FRecursos;   // at each memory point
    TLote FDia;   // the answers of the whole day
};

TDiaLongo::TDiaLongo(const TEscala& escala)
    : FCaixas(escala.Caixas(CaixasDia)), FTrecho(escala.Caixas(CaixasTrecho))
{
    for (const int pontos : PontosMemoria)
        FMemoria.append(escala.Caixas(pontos));
    InserirPreEtiquetas(FBancada.conexao, PrimeiraLonga, FCaixas + 1 + CaixasFimDia, 1, "L");
}

QList<int> TDiaLongo::Paradas() const
{
    QList<int> paradas = FMemoria;
    for (int fim = FTrecho; fim < FCaixas; fim += FTrecho)
        paradas.append(fim);
    paradas.append(FCaixas);
    std::sort(paradas.begin(), paradas.end());
    paradas.erase(std::unique(paradas.begin(), paradas.end()), paradas.end());
    return paradas;
}

void TDiaLongo::Produzir()
{
    Relatar("antes da primeira caixa", LerRecursos(Pid()));
    QList<double> trecho, primeiro, ultimo;
    TTemposThreads threads = TTemposThreads::Ler(Pid());
    int enviadas = 0;
    for (const int parada : Paradas()) {
        trecho += EnviarNoDia(parada - enviadas, PrimeiraLonga + enviadas);
        if (FMemoria.contains(parada))
            LerMemoria(parada);
        if (parada % FTrecho == 0 || parada == FCaixas) {
            RelatarTrecho(parada - static_cast<int>(trecho.size()) + 1, parada, trecho, threads);
            if (primeiro.isEmpty())
                primeiro = trecho;
            ultimo = trecho;
            trecho.clear();
            threads = TTemposThreads::Ler(Pid());
        }
        enviadas = parada;
    }
    RelatarDia(primeiro, ultimo);
}

QList<double> TDiaLongo::EnviarNoDia(int quantidade, int primeira)
{
    const TLote lote = Enviar(FBancada.portaEsteira, primeira, quantidade);
    FDia.respostasOk += lote.respostasOk;
    for (auto it = lote.outrasRespostas.begin(); it != lote.outrasRespostas.end(); ++it)
        FDia.outrasRespostas[it.key()] += it.value();
    return lote.latencias;
}

void TDiaLongo::RelatarDia(const QList<double>& primeiro, const QList<double>& ultimo) const
{
    Saida() << "último trecho contra o primeiro: mediana "
            << Variacao(Percentil(ultimo, 0.5), Percentil(primeiro, 0.5)) << ", p99 "
            << Variacao(Percentil(ultimo, 0.99), Percentil(primeiro, 0.99)) << "\n"
            << "respostas 200: " << FDia.respostasOk << " de " << FCaixas << "\n";
    for (auto it = FDia.outrasRespostas.begin(); it != FDia.outrasRespostas.end(); ++it)
        Saida() << "  " << it.value() << " x " << it.key() << "\n";
    RelatarCrescimento();
    Saida().flush();
}

void TDiaLongo::RelatarTrecho(int inicio, int fim, const QList<double>& latencias,
                              const TTemposThreads& threadsInicio)
{
    Saida() << "caixas " << inicio << " a " << fim << ": mediana " << Ms(Percentil(latencias, 0.5)) << ", p99 "
            << Ms(Percentil(latencias, 0.99)) << "; processador por caixa:";
    const QMap<QString, double> threads = TTemposThreads::Ler(Pid()).Desde(threadsInicio);
    for (auto it = threads.begin(); it != threads.end(); ++it)
        Saida() << " " << it.key() << " " << Ms(it.value() * 1e6 / latencias.size());
    Saida() << "\n";
    Saida().flush();
}

void TDiaLongo::LerMemoria(int caixas)
{
    FRecursos.insert(caixas, LerRecursos(Pid()));
    Relatar(QString("depois de %1 caixas").arg(caixas), FRecursos.last());
}

void TDiaLongo::RelatarCrescimento() const
{
    const TRecursos& inicio = FRecursos.first();
    const TRecursos& fim = FRecursos.last();
    Saida() << "crescimento de " << FRecursos.firstKey() << " a " << FRecursos.lastKey() << " caixas: "
            << QString::number(fim.memoriaMb - inicio.memoriaMb, 'f', 1) << " MB, "
            << fim.descritores - inicio.descritores << " descritores, " << fim.threads - inicio.threads
            << " threads\n";
}

void TDiaLongo::MedirReinicio()
{
    QElapsedTimer relogio;
    relogio.start();
    FBancada.Reiniciar();
    const double partida = relogio.nsecsElapsed() / 1e9;
    const TLote lote = Enviar(FBancada.portaEsteira, PrimeiraLonga + FCaixas, 1);
    Saida() << "estação parada (SIGTERM) e iniciada de novo com o dia cheio: pronta em "
            << QString::number(partida, 'f', 2) << " s, primeira caixa em " << Ms(lote.latencias.first())
            << (lote.respostasOk == 1 ? QString() : " (" + lote.outrasRespostas.firstKey() + ")") << "\n";
    Saida().flush();
}

TReprisadas TDiaLongo::MedirComandosNoFim()
{
    FBancada.estacao->Encerrar();
    TCopiaBanco copia(FBancada, ConexaoCopia);
    const TCaptura captura = Capturar(FBancada, PrimeiraLonga + FCaixas + 1, CaixasFimDia);
    TReprise reprise(ConexaoCopia);
    reprise.Repetir(captura.preparo);
    const TReprisadas reprisadas = Reprisar(reprise, captura.caixas.mid(0, CaixasFimDia - 1), AquecimentoFimDia);
    Saida() << "\nplanos das consultas às entradas de estoque e à auditoria no fim do dia ("
            << qEnvironmentVariable("ESTACAO_TESTE_BANCO") << "):\n\n";
    RelatarPlanos(reprise, captura.caixas.last());
    return reprisadas;
}

// A Markdown table: each statement of a box, its median replay time at the start of the day and
// at its end.
void RelatarComandos(const TPiso& inicio, const TReprisadas& fim)
{
    Saida() << "\ncomandos de uma caixa, mediana da reprise em µs ("
            << qEnvironmentVariable("ESTACAO_TESTE_BANCO") << "):\n\n"
            << "| Comando | Início do dia | Fim do dia |\n|---|---:|---:|\n";
    QStringList chaves = inicio.tempos.Chaves();
    for (const QString& chave : fim.comandos.Chaves())
        if (!chaves.contains(chave))
            chaves.append(chave);
    for (const QString& chave : chaves) {
        const QString nome = inicio.tempos.Contem(chave) ? inicio.tempos.Nome(chave) : fim.comandos.Nome(chave);
        Saida() << "| `" << QString(nome).replace("|", "\\|") << "` | " << Celula(inicio.tempos, chave) << " | "
                << Celula(fim.comandos, chave) << " |\n";
    }
    Saida() << "| Caixa inteira | " << QString::number(inicio.porCaixa, 'f', 0) << " | "
            << QString::number(Percentil(fim.porCaixa, 0.5), 'f', 0) << " |\n\n";
    Saida().flush();
}

} // namespace

void ExecutarLongo(const TEscala& escala)
{
    Saida() << "== longo (" << qEnvironmentVariable("ESTACAO_TESTE_BANCO", "sqlite") << ")\n";
    const TPiso piso = MedirPiso();
    Relatar(piso);
    TDiaLongo dia(escala);
    dia.Produzir();
    dia.MedirReinicio();
    RelatarComandos(piso, dia.MedirComandosNoFim());
}
