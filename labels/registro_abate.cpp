/*
 * Marks an animal's slaughter records as printed or as reprinted. Both marks share one condition
 * and one binding routine, so they reach the same animal, day and company.
 */
#include "registro_abate.h"

#include "conexao.h"
#include "query.h"

namespace {

const QString DoAnimal =
    " WHERE SUBSTR(cracha, 1, 4) = SUBSTR(:cracha, 1, 4)"
    "   AND data_abate >= :dia AND data_abate < :dia_seguinte"
    "   AND codigo_empresa = :codigo_empresa";

int Atualizar(const QString& conexao, const QString& sql, const TEtiqueta& etiqueta)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, sql);
    // The day is a half-open range: a record at 14:30 falls between 00:00 that day and 00:00 the
    // next, whatever its time.
    const QDateTime dia = etiqueta.dataAbate.toDateTime().date().startOfDay();
    q.ParamByName("cracha").AsString(etiqueta.cracha);
    q.ParamByName("dia").AsDateTime(dia);
    q.ParamByName("dia_seguinte").AsDateTime(dia.addDays(1));
    q.ParamByName("codigo_empresa").Value(etiqueta.codigoEmpresa);
    return q.ExecSQL();
}

} // namespace

void AtualizarRegistroAbate(const QString& conexao, const TEtiqueta& etiqueta)
{
    const QString impresso = "UPDATE verto_pec.registro_abate SET imprimiu = 1" + DoAnimal;
    if (!etiqueta.seta2ViaImpressa) {
        Atualizar(conexao, impresso, etiqueta);
        return;
    }
    TConexao::ExecutarEmTransacao(conexao, [&] {
        const int reimpressos = Atualizar(
            conexao, "UPDATE verto_pec.registro_abate SET segunda_via = 1, usuario_segunda_via = TRIM({usuario})"
                         + DoAnimal + " AND COALESCE(imprimiu, 0) = 1",
            etiqueta);
        // No record matched as already printed, so the requested second copy counts as the first
        // print.
        if (reimpressos == 0)
            Atualizar(conexao, impresso, etiqueta);
    });
}
