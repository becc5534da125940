# A script that defines one variable of its name at its top level, written as a module whose
# default export is that variable: cmake -DSCRIPT=uPlot.iife.min.js -DMODULE=uPlot.min.js -P this.
# In a module the variable is the module's own, not the page's: nothing is left on the window.
get_filename_component(name ${SCRIPT} NAME)
string(REGEX MATCH "^[A-Za-z_$][A-Za-z0-9_$]*" variable ${name})
file(READ ${SCRIPT} script)
string(FIND "${script}" "\nvar ${variable}=" defined)
if(defined EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} does not define ${variable} at its top level")
endif()
file(WRITE ${MODULE} "${script}\nexport default ${variable};\n")
