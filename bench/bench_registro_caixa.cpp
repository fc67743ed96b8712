// Time and statements of one registered box: 200 boxes of the test plant stored one after the
// other on the backend of ESTACAO_TESTE_BANCO; prints the median time per box and the statements
// one box runs. With --exportacao the order goes to an export destination that packs its boxes
// in lots (of 1,000 kg, without samples), so that every box also takes the lot step.
#include "erro.h"
#include "planta_teste.h"
#include "query.h"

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

// The order's sales order goes to a destination with lot separation.
void PrepararExportacao(TPlantaTeste& planta)
{
    planta.Inserir("verto_pec.destino_abate",
                   {{"id_destino_abate", 7}, {"descricao", "EXPORTACAO"}, {"utiliza_separacao_lote", 1},
                    {"controle_lote_por_op", 0}, {"qtde_maxima_kg_lote", 1000}, {"tempo_parada_lote", 1},
                    {"utiliza_coleta_lote", 0}});
    planta.Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", 70}, {"id_destino_abate", 7}});
    planta.Atualizar("verto_pcp.tabela_pcp", {{"id_ordem_venda", 70}}, "id_tabela_pcp = 500");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    TPlantaTeste planta;
    PrepararPlanta(planta);
    const bool exportacao = aplicacao.arguments().contains("--exportacao");
    if (exportacao)
        PrepararExportacao(planta);
    TJanelaTeste janela;
    planta.PrepararJanela(janela);
    TRegistroTeste t(janela, TPlantaTeste::Conexao);

    QList<qint64> tempos;
    quint64 comandos = 0;
    for (int i = 0; i < Caixas; ++i) {
        t.caixa.Zerar();
        t.caixa.FRetorno = StringCaixa(TPlantaTeste::CodigoProduto, PrimeiraPreEtiqueta + i, 2, "20500");
        const quint64 antes = TQuery::ComandosExecutados();
        QElapsedTimer relogio;
        relogio.start();
        t.registro.Registrar(t.caixa);
        tempos.append(relogio.nsecsElapsed());
        comandos = TQuery::ComandosExecutados() - antes;
        if (!t.caixa.vERRO.isEmpty())
            qFatal("caixa recusada: %s", qPrintable(t.caixa.vERRO));
    }
    std::sort(tempos.begin(), tempos.end());
    QTextStream(stdout) << qEnvironmentVariable("ESTACAO_TESTE_BANCO")
                        << (exportacao ? " (exportação, em lotes)" : "") << ": " << Caixas
                        << " caixas, mediana " << QString::number(tempos[Caixas / 2] / 1e6, 'f', 2)
                        << " ms por caixa, " << comandos << " comandos por caixa\n";
    return 0;
}
