#pragma once

struct AccionesPrefactura;
class TfproPrefacturas;

// "Prefactura (F4)": prints the saved pro-forma in hand, authorising it first when its type
// asks for that at printing.
void ImprimirPrefacturaPantalla(TfproPrefacturas& f);
// Right after a save under a type that authorises as it saves.
void AutorizarPrefacturaPantalla(TfproPrefacturas& f);

void ConectarImpresionPrefactura(AccionesPrefactura& a);
