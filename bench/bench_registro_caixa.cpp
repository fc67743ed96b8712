// Time and statements of one registered box: 200 boxes of the test plant stored one after the
// other on the backend of ESTACAO_TESTE_BANCO; prints the median time per box and the statements
// one box runs.
#include "erro.h"
#include "planta_teste.h"
#include "query.h"
#include "thread_leitura.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {

constexpr int Caixas = 200;
constexpr int PrimeiraPreEtiqueta = 5001;

void PrepararPlanta(TPlantaTeste& planta)
{
    planta.Atualizar("verto_pcp.item_tabela_pcp", {{"quantidade_produzir", 1000000}}, "id_item_tabela_pcp = 600");
    for (int i = 0; i < Caixas; ++i)
        planta.Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", PrimeiraPreEtiqueta + i},
                                                  {"id_linha_producao", TPlantaTeste::Linha}, {"amostra", "N"}});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    TPlantaTeste planta;
    PrepararPlanta(planta);
    TJanelaTeste janela;
    planta.PrepararJanela(janela);
    TThreadLeitura t(janela, TPlantaTeste::Conexao);

    QList<qint64> tempos;
    quint64 comandos = 0;
    for (int i = 0; i < Caixas; ++i) {
        t.ZeraVariaveisThread();
        t.FRetorno = StringCaixa(TPlantaTeste::CodigoProduto, PrimeiraPreEtiqueta + i, 2, "20500");
        const quint64 antes = TQuery::ComandosExecutados();
        QElapsedTimer relogio;
        relogio.start();
        t.RegistrarCaixa();
        tempos.append(relogio.nsecsElapsed());
        comandos = TQuery::ComandosExecutados() - antes;
        if (!t.vERRO.isEmpty())
            qFatal("caixa recusada: %s", qPrintable(t.vERRO));
    }
    std::sort(tempos.begin(), tempos.end());
    QTextStream(stdout) << qEnvironmentVariable("ESTACAO_TESTE_BANCO") << ": " << Caixas
                        << " caixas, mediana " << QString::number(tempos[Caixas / 2] / 1e6, 'f', 2)
                        << " ms por caixa, " << comandos << " comandos por caixa\n";
    return 0;
}
