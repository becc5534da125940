// What the page and the analysis's worker (analysis_worker.js) say to each other.
import type {Analysis} from './odestep.js';

/** The module's compiled code, once; then each calculation to analyse, numbered by the page. */
export type AnalystRequest =
    {compiledModule: WebAssembly.Module} |
    {compiledModule?: undefined; calculation: number; copy: Uint8Array<ArrayBuffer>};

/** The analysis of a calculation, or null where the worker could not make it. */
export interface AnalystAnswer {
  calculation: number;
  analysis: Analysis | null;
  copy: Uint8Array<ArrayBuffer>;
}
