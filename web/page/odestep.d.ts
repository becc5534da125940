// The module the core compiles to (odestep.js and odestep.wasm): what worksheet_bindings.cpp,
// own_bindings.cpp, sheet_bindings.h and calculation_copy.cpp register, and the plain values
// page_values.h makes. Every text in them is to be shown as it is.

/** What an action changed, in the worksheet's order; a part that did not change is left out. */
export interface Report {
  editN?: string;
  editYB?: string;
  caption?: string;
  picture?: true;
  listing?: string[];
  buttons?: {go: boolean; write: boolean; graph: boolean};
  box?: Box;
}

/**
 * 「自分の式」's calculation also says whether its last column is the reference solution; its
 * calculation, its view and its switches say what the sheet chose, a refused choice undone.
 */
export interface OwnReport extends Report {
  reference?: boolean;
  /** The methods' keys the next calculation tabulates, in the method table's order. */
  chosen?: string[];
  /** Whether an embedded pair is among them: its tolerances are read then. */
  pairs?: boolean;
  /** Whether the last column is drawn. */
  truth?: boolean;
  /** 自分の表's report (its order conditions, warnings, then its order) as last read. */
  tableauReport?: string[];
  /** A system's views, null while one equation is on show. */
  system?: SystemReport | null;
}

/** What a system's views show, as the desktop's controls show them. */
export interface SystemReport {
  /** The components calculated; 0 before the first calculation. */
  size: number;
  /** Each component's switch, one per component a system may have. */
  shown: boolean[];
  /** Whether the phase plane is on show instead of the components against x. */
  plane: boolean;
  /** The plane's components, from 0. */
  first: number;
  second: number;
  caption: string;
  trajectories: number;
}

export interface Box {
  error: boolean;
  text: string;
}

/** The picture's bytes: a view into the module's memory, to be copied before calling in again. */
export interface Picture {
  width: number;
  height: number;
  rgba: Uint8Array<ArrayBuffer>;
}

/** Which of the results there are to save, copy or analyse. */
export interface Results {
  listing: boolean;
  table: boolean;
  picture: boolean;
  analysis: boolean;
  stepWork: boolean;
  /** 印刷…: a listing of a calculation that stands. */
  handout: boolean;
}

export interface Tick {
  value: number;
  label: string;
}

export interface PlotAxis {
  low: number;
  high: number;
  title: string;
  ticks: Tick[];
}

/** A line's ordinates; null where it has no point. */
export interface PlotLine {
  label: string;
  /** The method's key; none for the rounding level. */
  method?: string;
  y: (number | null)[];
  /** In pixels, as the core draws it. */
  width: number;
}

export interface Plot {
  title: string;
  note: string;
  /** Whether each point of the methods' lines is marked: where they are runs, not rows. */
  points: boolean;
  /**
   * The abscissae: the calculation's x, the runs' step counts, or the union of the runs'
   * evaluations of f (accuracy against work, each line missing where it has no point); never
   * missing.
   */
  x: number[];
  lines: PlotLine[];
  xAxis: PlotAxis;
  yAxis: PlotAxis;
}

/** A part of "誤差と収束": its plot, or the reason why there is none under the plot's title. */
export type AnalysisPart = {plot: Plot} | {plot?: undefined; reason: string; title: string};

export type ConvergencePart = AnalysisPart & {header: string[]; rows: string[][]};

export interface Analysis {
  heading: string;
  ruleNotes: string;
  errors: AnalysisPart;
  convergence: ConvergencePart;
  /** Whether 精度と手間 is offered (「自分の式」's calculations); made only when asked for. */
  workPrecision: boolean;
}

/** 精度と手間: its plot and its table's rows and CSV as --work-precision writes them. */
export type WorkPrecisionPart =
  | {plot: Plot; header: string[]; rows: string[][]; csv: string}
  | {plot?: undefined; reason: string; title: string};

/** 刻み幅 of the embedded pairs on show. */
export interface StepSizes {
  heading: string;
  legend: string;
  /** h against x, at the core's size. */
  picture: Picture;
  /** A line per pair, in its colour: its counts, then the box its run ended with. */
  counts: {colour: string; text: string}[];
  /** The pairs, in the columns' order; `steps` is the rows of each one's table. */
  pairs: {key: string; name: string; steps: number}[];
}

export interface StepMethod {
  key: string;
  title: string;
  lines: string[];
  faulted: boolean;
}

export interface StepWork {
  heading: string;
  caption: string;
  steps: number;
  listed: boolean;
  methods: StepMethod[];
}

/** An edge's pixels: [left, top, right, bottom], edges included. */
export type SketchRect = [number, number, number, number];

/** A picture as vectors (display/sketch.h), in its canvas's pixels. */
export type SketchItem =
  | {kind: 'stroke'; colour: string; width: number; clip: SketchRect; points: number[]}
  | {kind: 'text'; box: SketchRect; text: string; colour: string}
  | {kind: 'fill'; rect: SketchRect; colour: string};

export interface Sketch {
  width: number;
  height: number;
  items: SketchItem[];
}

/** A block of a print document (display/print_document.h), every text formatted by the core. */
export type PrintBlock =
  | {kind: 'heading'; text: string}
  | {kind: 'paragraph'; text: string}
  | {kind: 'facts'; rows: [string, string][]}
  | {kind: 'listing'; header: string; rows: string[]; notes: string[]}
  | {kind: 'graph'; sketch: Sketch; key: {colour: string; text: string}[]}
  | {kind: 'table'; header: string[]; rows: string[][]}
  | {kind: 'boxes'; caption: string; labels: string[]}
  | {kind: 'lines'; caption: string; lines: string[]}
  | {kind: 'break'};

export interface PrintDocument {
  title: string;
  subtitle: string;
  blocks: PrintBlock[];
}

/** The exercise sheet and its key, or the error box that refuses the form. */
export type ExerciseDocuments = {sheet: PrintDocument; key: PrintDocument; box?: undefined} | {box: Box};

/** What both windows' worksheets answer alike (sheet_bindings.h). */
export interface Sheet {
  SetImageSize(width: number, height: number): void;
  EditNExit(n: string): Report;
  ButtonWriteClick(m: string): Report;
  Picture(): Picture | null;
  Results(): Results;
  TableCsv(): string;
  PicturePng(): Uint8Array<ArrayBuffer> | null;
  /** The last calculation as the analysis takes it (calculation_copy.h), null before one. */
  CalculationCopy(): Uint8Array<ArrayBuffer> | null;
  /** The session's handout for the print view, null without a listing. */
  Handout(): PrintDocument | null;
  StepWork(row: number, roundTrip: boolean): StepWork | null;
  StepRowTexts(): string[];
  StepRowAtPixel(pixelX: number): number;
  StepRowOfLine(line: number): number;
  delete(): void;
}

/** The main window's worksheet. */
export interface Worksheet extends Sheet {
  FormCreate(n: string): Report;
  ComboBoxEquationChange(index: number, xa: string, ya: string): Report;
  EditXAExit(xa: string, ya: string): Report;
  ButtonGoClick(xa: string, ya: string, xb: string, m: string): Report;
  ButtonGraphClick(): Report;
  RadioGroupHouClick(method: number): Report;
  DrawnMethods(): number[];
}

/** What 「自分の式」's boxes hold. */
export interface OwnTexts {
  f: string;
  exact: string;
  xa: string;
  ya: string;
  xb: string;
  n: string;
  m: string;
  /** 自分の表, lines and all. */
  tableau: string;
  /** 相対許容誤差 and 絶対許容誤差, read where an embedded pair is among the methods. */
  rtol: string;
  atol: string;
}

/** 「自分の式」's worksheet. */
export interface OwnWorksheet extends Sheet {
  View(): OwnReport;
  EditFExit(f: string): Report;
  EditExactExit(exact: string): Report;
  EditPointExit(text: string): Report;
  EditRtolExit(rtol: string): Report;
  EditAtolExit(atol: string): Report;
  ButtonGoClick(f: string, exact: string, xa: string, ya: string, xb: string, n: string,
                m: string, tableau: string, rtol: string, atol: string): OwnReport;
  /** A method's switch by its key; `tableau` is what 自分の表 holds now. */
  ChooseMethod(key: string, chosen: boolean, tableau: string): OwnReport;
  /** The methods of `keys` at once (a kept choice), refused as a click's choice would be. */
  ChooseMethods(keys: string[]): OwnReport;
  ShowTruth(shown: boolean): OwnReport;
  ShowDirectionField(shown: boolean): OwnReport;
  ShowComponent(component: number, shown: boolean): OwnReport;
  ShowPhasePlane(shown: boolean): OwnReport;
  /** The plane's components, from 0: the same twice, or one the system lacks, is refused. */
  ChoosePlane(first: number, second: number): OwnReport;
  /** A click on the picture's pixel: a trajectory from there while the plane is on show. */
  ClickPlane(pixelX: number, pixelY: number): OwnReport;
  ClearTrajectories(): OwnReport;
  /** Whether the calculation on show has an embedded pair's run: 刻み幅 is offered then. */
  HasStepSizes(): boolean;
  /**
   * 刻み幅 of the runs on show, kept for the calls below; null without a run, and with `ifNew`
   * also for the runs shown already.
   */
  StepSizes(ifNew: boolean): StepSizes | null;
  /** The table of the pair at `pair` among those shown: its titles, rows [first, first + count). */
  StepSizeTitles(pair: number): string[];
  StepSizeRows(pair: number, first: number, count: number): string[][];
  /** Its accepted steps as CSV; empty for a pair not shown. */
  StepSizeCsv(pair: number): string;
  /** The picture shown as PNG, null before one. */
  StepSizePng(): Uint8Array<ArrayBuffer> | null;
  /**
   * 安定領域 of the last calculation, null while there is none to show; with `ifNew`, null too
   * for the calculation it was last made of.
   */
  Stability(ifNew: boolean): Stability | null;
}

/** What 安定領域 shows, every text the core's. */
export interface Stability {
  /** The equation. */
  heading: string;
  picture: Picture;
  /** A line per method with a region, in the calculation's order: its interval on the axis. */
  key: {colour: string; text: string}[];
  /** h·λ at the start and its range, or why there are no marks. */
  note: string;
}

export interface StartTexts {
  xa: string;
  ya: string;
  xb: string;
  yb: string;
  n: string;
  m: string;
  caption: string;
  prompt: string;
}

/** An entry of the method table. */
export interface Method {
  key: string;
  name: string;
  /** As CSS writes it: "rgb(0, 0, 255)". */
  colour: string;
}

export interface OwnExample {
  menu: string;
  texts: OwnTexts;
}

export interface Odestep {
  Worksheet: new () => Worksheet;
  OwnWorksheet: new () => OwnWorksheet;
  EquationItems(): string[];
  EquationIndexOfText(text: string): number;
  HelpLines(): string[];
  StartTexts(): StartTexts;
  Methods(): Method[];
  TruthColour(): string;
  SetDecimalSeparator(separator: string): void;
  AnalysisOfCopy(copy: Uint8Array): Analysis | null;
  AnalysisCsvOfCopy(copy: Uint8Array, convergence: boolean): string;
  /** 精度と手間 of a copy, null where it is not offered (the main window's calculations). */
  WorkPrecisionOfCopy(copy: Uint8Array): WorkPrecisionPart | null;
  OwnExamples(): OwnExample[];
  /** The stiff examples, as 「自分の式」's examples. */
  StiffExamples(): OwnExample[];
  /** The textbook's systems, as 「自分の式」's examples. */
  SystemExamples(): OwnExample[];
  OwnStartTexts(): OwnTexts;
  OwnGraphSize(): {width: number; height: number};
  ExpressionLengthLimit(): number;
  /** The components' names as the listing has them, one per component a system may have. */
  ComponentTitles(): string[];
  /** The exercise sheet's form as typed (count, seed, a method's key). */
  ExerciseDocuments(count: string, seed: string, method: string): ExerciseDocuments;
  /** The methods an exercise may ask for. */
  ExerciseMethods(): {key: string; name: string}[];
}

/** Instantiates the module's code from `imports` itself and hands the instance to `receive`. */
export type InstantiateWasm = (
  imports: WebAssembly.Imports,
  receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void) => object;

export default function createOdestep(options: {instantiateWasm: InstantiateWasm}):
    Promise<Odestep>;
