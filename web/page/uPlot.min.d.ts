// The chart library's minified build as a module (made in CMakeLists.txt), typed by its own
// declarations.
import uPlot from 'uplot';

export default uPlot;
