// Box numbers of the reading thread: the next value of the plant-wide box sequence shaped by the
// company's number format, with the line's factory code appended when the company asks for it.
#include "thread_leitura.h"

#include "consultas_servidor.h"
#include "numero_caixa.h"

QString TThreadLeitura::GeraNumeroCaixa()
{
    const QString codigoFabrica = LerCodigoFabrica();
    try {
        const QVariant empresa = BuscaValor(FConexao, "VERTO_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA",
                                            "ID_LINHA_PRODUCAO", double(FCaixa.vLinhaProducao));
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

QString TThreadLeitura::LerCodigoFabrica()
{
    try {
        Q_FabricaLinha.Close();
        Q_FabricaLinha.ParamByName("id_linha_producao").AsFloat(FCaixa.vLinhaProducao);
        Q_FabricaLinha.Open();
        return Q_FabricaLinha.FieldByName("codigo_fabrica").AsString();
    } catch (const std::exception&) {
        return {};
    }
}
