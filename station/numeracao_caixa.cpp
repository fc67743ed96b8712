/*
 * Makes a box number from the line's factory code, the line's company and that company's number
 * format, which MontarNumeroCaixa puts together. The two queries are members reused from box to
 * box, each closed, rebound and reopened for every number. A line without a company, or a standard
 * exception on the way, ends in an empty text, so callers must test for that instead of catching.
 */
#include "numeracao_caixa.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "numero_caixa.h"

TNumeracaoCaixa::TNumeracaoCaixa(const QString& conexao)
    : FConexao(conexao),
      Q_FabricaLinha(conexao, Comandos::FabricaLinha()),
      Q_ParametroNumeroEtiqueta(conexao, Comandos::ParametroNumeroEtiqueta())
{
    Q_FabricaLinha.ManterResultado();
    Q_ParametroNumeroEtiqueta.ManterResultado();
}

QString TNumeracaoCaixa::GeraNumeroCaixa(const TCaixa& caixa)
{
    // Read outside the try because LerCodigoFabrica handles its own failures: an unreadable code
    // becomes empty and the numbering still goes on.
    const QString codigoFabrica = LerCodigoFabrica(caixa.vLinhaProducao);
    try {
        const QVariant empresa = BuscaValorGuardado(FConexao, "VERTO_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA",
                                            "ID_LINHA_PRODUCAO", double(caixa.vLinhaProducao));
        if (empresa.isNull())
            return {};
        Q_ParametroNumeroEtiqueta.Close();
        Q_ParametroNumeroEtiqueta.ParamByName("codigo_empresa").AsFloat(empresa.toDouble());
        Q_ParametroNumeroEtiqueta.Open();
        const QString formato = Q_ParametroNumeroEtiqueta.FieldByName("formato_numero_caixa").AsString();
        const bool imprimeEmpresa = Q_ParametroNumeroEtiqueta.FieldByName("imprime_empresa").AsFloat() == 1;
        return MontarNumeroCaixa(FConexao, formato, imprimeEmpresa, codigoFabrica);
    } catch (const std::exception&) {
        return {};
    }
}

void TNumeracaoCaixa::Desconectar()
{
    Q_FabricaLinha.Desconectar();
    Q_ParametroNumeroEtiqueta.Desconectar();
}

QString TNumeracaoCaixa::LerCodigoFabrica(int linha)
{
    try {
        Q_FabricaLinha.Close();
        Q_FabricaLinha.ParamByName("id_linha_producao").AsFloat(linha);
        Q_FabricaLinha.Open();
        return Q_FabricaLinha.FieldByName("codigo_fabrica").AsString();
    } catch (const std::exception&) {
        return {};
    }
}
