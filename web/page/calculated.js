// What follows a calculation of either window: an open step work or analysis of the window
// follows it (the step work at its row, as far as the rows go); a closed analysis is made ready
// meanwhile.
import {AnalysisFollows} from './analysis_window.js';
import {CountCalculation} from './analysis_route.js';
import {StepWorkFollows} from './step_work.js';

/** @param {import('./face.js').Face} face */
export function Calculated(face) {
  CountCalculation();
  StepWorkFollows(face);
  AnalysisFollows(face);
}
